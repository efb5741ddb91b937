// Band coordinates to page pixels. Sums are taken in 64 bits and saturated, so a drawing far
// outside the page is recorded as given (as far as 32 bits reach) without overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/ddi.h"
#include "render/oem_pdev.h"

inline INT SaturateToInt(std::int64_t value) {
  return static_cast<INT>(std::clamp<std::int64_t>(value, std::numeric_limits<INT>::min(),
                                                   std::numeric_limits<INT>::max()));
}

// 28.4 fixed point to whole pixels, rounding toward minus infinity.
inline INT PixelOfFix(FIX value) {
  return value >> 4;
}

inline INT PageY(const OemPdev& pdev, std::int64_t bandY) {
  return SaturateToInt(bandY + pdev.BandTop);
}

inline PagePoint PagePointOfFix(const OemPdev& pdev, const POINTFIX& point) {
  return {PixelOfFix(point.x), PageY(pdev, PixelOfFix(point.y))};
}

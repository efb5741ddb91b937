// A raster object on the output grid: its rectangle, doubled in every value when the page
// is not rendered at the native resolution, and the page's extents in output pixels.
#pragma once

#include <cstdint>

#include "render/page_context.h"

struct RasterObject {
  std::int64_t x;
  std::int64_t y;
  std::int64_t w;
  std::int64_t h;
};

RasterObject RasterObjectOf(const PageContext& page, INT k);

struct OutputExtents {
  std::int64_t x;
  std::int64_t y;
};

OutputExtents OutputExtentsOf(const PageContext& page);

// Division rounding toward minus infinity, for rows that may lie above the page.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

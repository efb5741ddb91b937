/*
 * Turns one path's device-pixel points into move commands. EmitPath gathers the page's settings
 * into a frame, scales and checks all points, and hands both to the emitter of the family chosen
 * by model and resolution. A missing factor, lack of memory or a point that does not fit ends the
 * call before the first command is written, whereas a failed write can leave part of the path in
 * the file.
 */
#include <limits>
#include <optional>

#include "emitter_frame.h"
#include "heap_array.h"
#include "numeric/saturating_truncate.h"
#include "render/command_text.h"
#include "render/relative_move.h"
#include "render/scale_factors.h"
#include "render/vector/path_emitters.h"
#include "settings/rotary_parameters.h"

namespace {

bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

BOOL WriteAbsoluteMove(HANDLE file, char letter, std::int64_t x, std::int64_t y) {
  // Mirroring, doubling or the rotary factor can push a point that fitted after scaling out of
  // range, so it is checked again before the narrowing casts.
  if (!FitsInt(x) || !FitsInt(y)) return FALSE;
  return WriteCommand(file, kMoveCommandChars, Scramble::Yes, "P%c%d,%d;", letter,
                      static_cast<int>(x), static_cast<int>(y));
}

BOOL WriteRelativeMove(HANDLE file, char letter, std::int64_t dx, std::int64_t dy) {
  return SplitLongMove(file, letter, dx, dy, Scramble::Yes);
}

std::int64_t RotaryScaled(std::int64_t v, double factor) {
  return SaturatingTruncate<std::int64_t>(static_cast<double>(v) * factor);
}

void SetHead(OemPdev* pdev, ScaledPoint p) {
  // Scaled points are checked to fit before any emitter runs.
  pdev->HeadX = static_cast<INT>(p.x);
  pdev->HeadY = static_cast<INT>(p.y);
}

EmitterFamily EmitterFamilyOf(std::int32_t modelIndex, int printQuality) {
  if ((modelIndex == 4 || modelIndex == 5) && printQuality > 1016) {
    return EmitterFamily::QuarterStep;
  }
  // Must come before the range test below, which also covers 25 and 26; 30 lies outside that
  // range.
  if (modelIndex == 25 || modelIndex == 26 || modelIndex == 30) return EmitterFamily::PerPath;
  if (modelIndex >= 14 && modelIndex <= 29) return EmitterFamily::EighthStep;
  return EmitterFamily::Absolute;
}

BOOL EmitPath(const PageContext& page, UINT count, const PagePoint* points) {
  if (count == 0) return TRUE;
  const std::optional<Coefficients> c = CoefficientsOf(page.settings);
  if (!c) return FALSE;
  const std::int32_t model = page.settings.ModelIndex();
  const int quality = page.devmode->dmPrintQuality;
  const EmitterFamily family = EmitterFamilyOf(model, quality);

  EmitterFrame frame{page.pdev,
                     page.pdev->DataFile,
                     PageExtentsOf(model, *page.devmode),
                     page.settings.Mirror() != 0,
                     page.settings.RotaryEnabled() != 0 && family != EmitterFamily::PerPath,
                     1.0,
                     quality > 1016};
  // PerPath pages have frame.rotary false even with rotary enabled, so an unusable diameter does
  // not stop them.
  if (frame.rotary) {
    const std::optional<double> factor =
        RotaryFactorForDiameter(RotaryDiameter(page.pdev->RotaryParameters));
    if (!factor) return FALSE;
    // The eighth-step heads take the factor doubled, every model of them.
    frame.rotaryFactor = family == EmitterFamily::EighthStep ? *factor * 2.0 : *factor;
  }

  HeapArray<ScaledPoint> scaled(page.pdev->Heap, count);
  if (!scaled.ok()) return FALSE;
  for (UINT i = 0; i < count; ++i) {
    // Truncation drops the fraction toward zero: 10 with a coefficient of 0.75 gives 7.
    const ScaledPoint p{SaturatingTruncate<std::int64_t>(points[i].x * c->x),
                        SaturatingTruncate<std::int64_t>(points[i].y * c->y)};
    if (!FitsInt(p.x) || !FitsInt(p.y)) return FALSE;
    scaled[i] = p;
  }

  switch (family) {
    case EmitterFamily::QuarterStep:
      return EmitStepped(frame, count, scaled.data(), 4);
    case EmitterFamily::EighthStep:
      return EmitStepped(frame, count, scaled.data(), 8);
    case EmitterFamily::PerPath:
      // FirstMove is cleared for this family and the absolute one; the stepped cases above leave
      // it as it is here.
      page.pdev->FirstMove = 0;
      return EmitPerPath(frame, count, scaled.data());
    case EmitterFamily::Absolute:
      break;
  }
  page.pdev->FirstMove = 0;
  // Without NativeResolution coordinates are doubled before the extents apply: an unmirrored x of
  // 100 is written as 200.
  return EmitAbsolute(frame, count, scaled.data(), page.pdev->NativeResolution != 0 ? 1 : 2);
}

/*
 * Converts the page's finalised bounds to coarse units and scales them into the job's box. A
 * missing coefficient or rotary factor gives no box, while an unmapped resolution gives a box of
 * zeros, which callers treat as a valid result.
 */
#include "numeric/saturating_truncate.h"
#include "render/job_position.h"
#include "render/machine_units.h"
#include "render/scale_factors.h"

std::optional<JobBox> ComputeJobBox(const PageContext& page, bool applyRotary) {
  const std::int32_t model = page.settings.ModelIndex();
  const CoarseMapping conv(model, page.devmode->dmPrintQuality, page.pdev->NativeResolution != 0);
  if (!conv.mapped()) return JobBox{0, 0, 0, 0};

  const std::optional<Coefficients> c = CoefficientsOf(page.settings);
  if (!c) return std::nullopt;
  double rotary = 1.0;
  if (applyRotary) {
    const std::optional<double> factor = RotaryFactorOf(page);
    if (!factor) return std::nullopt;
    rotary = *factor;
  }

  const PageExtents extents = PageExtentsOf(model, *page.devmode);
  // Held in 64 bits so that left + width and top + height cannot overflow.
  const std::int64_t left = page.pdev->Bounds.left;
  const std::int64_t top = page.pdev->Bounds.top;
  const std::int64_t width = page.pdev->Bounds.right;  // finalised: width and height
  const std::int64_t height = page.pdev->Bounds.bottom;
  const auto real = [](std::int64_t v) { return static_cast<double>(v); };
  const double xl = real(conv(left));
  const double xr = real(conv(left + width));
  const double yb = real(conv(top + height));
  const double w0 = real(conv(width));
  const double h0 = real(conv(height));

  const bool mirror = page.settings.Mirror() != 0;
  // Mirroring measures from the far side: with an extent of 1000, a right edge at 300 and factor
  // 1, x becomes 700.
  const double x = mirror ? real(extents.x) - c->x * xr : c->x * xl;
  // The y axis is turned over, so the bottom edge gives the box's lower y.
  double y = real(extents.y) - c->y * yb;
  double h = c->y * h0;
  // The rotary factor applies to y and height only.
  if (applyRotary) {
    y *= rotary;
    h *= rotary;
  }
  return JobBox{SaturatingTruncate<std::int32_t>(x), SaturatingTruncate<std::int32_t>(y),
                SaturatingTruncate<std::int32_t>(c->x * w0), SaturatingTruncate<std::int32_t>(h)};
}

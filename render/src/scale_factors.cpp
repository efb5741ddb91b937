#include "render/scale_factors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/machine_units.h"
#include "settings/decimal_text.h"
#include "settings/rotary_parameters.h"

std::optional<Coefficients> CoefficientsOf(const ConstSettingsView& settings) {
  const double x = DecimalPrefixValue(settings.CoefficientX().view());
  const double y = DecimalPrefixValue(settings.CoefficientY().view());
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Coefficients{x, y};
}

std::optional<double> RotaryFactorForDiameter(double diameterMm) {
  // The registry default diameter is 0: no workpiece size entered yet.
  if (!std::isfinite(diameterMm) || !(diameterMm > 0.0)) return std::nullopt;
  const double factor = 51.87 / diameterMm;
  if (!std::isfinite(factor)) return std::nullopt;
  return factor;
}

std::optional<double> RotaryFactorOf(const PageContext& page) {
  std::optional<double> factor =
      RotaryFactorForDiameter(RotaryDiameter(page.pdev->RotaryParameters));
  if (!factor) return std::nullopt;
  const std::int32_t model = page.settings.ModelIndex();
  // Models 14 and 15 take the factor doubled.
  if (model == 14 || model == 15) {
    *factor *= 2.0;
    if (!std::isfinite(*factor)) return std::nullopt;
  }
  return factor;
}

bool RotaryDiameterUsable(const PageContext& page) {
  const std::optional<double> factor =
      RotaryFactorForDiameter(RotaryDiameter(page.pdev->RotaryParameters));
  const std::optional<Coefficients> c = CoefficientsOf(page.settings);
  if (!factor || !c) return false;
  // One bound for every model: the page's height in eighth steps, the finest any head
  // moves in, with the factor doubled as the eighth-step heads take it. So a diameter that
  // one printer takes, every printer with the same page takes.
  constexpr double kFinestStepsPerCoarseUnit = 8.0;
  constexpr double kLargestDoubling = 2.0;
  const double y = static_cast<double>(PageExtentsOf(page.settings.ModelIndex(), *page.devmode).y);
  const double largest = std::max(y, 1.0) * kFinestStepsPerCoarseUnit *
                         std::max(std::fabs(c->y), 1.0) * kLargestDoubling * *factor;
  return largest <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
}

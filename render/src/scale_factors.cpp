#include "render/scale_factors.h"

#include <cmath>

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

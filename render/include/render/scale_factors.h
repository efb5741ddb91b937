// The factors that scale machine coordinates: the size coefficients of the settings record
// and the rotary factor from the rotary diameter read at the fit check. A factor that is
// not a finite number gives nothing: no coordinate may be computed from it.
#pragma once

#include <cstdint>
#include <optional>

#include "render/page_context.h"

struct Coefficients {
  double x;
  double y;
};
std::optional<Coefficients> CoefficientsOf(const ConstSettingsView& settings);

// 51.87 / diameter for a positive, finite diameter in millimetres; nothing otherwise.
std::optional<double> RotaryFactorForDiameter(double diameterMm);

// The page's rotary factor, doubled for models 14 and 15.
std::optional<double> RotaryFactorOf(const PageContext& page);

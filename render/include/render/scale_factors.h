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

// Whether the rotary diameter read at the fit check can make this page's job: a factor
// exists, and every y the job can write anywhere on the page, counted in eighth steps with
// the coefficient and the doubled factor, stays within the 32-bit numbers of the command
// language. A diameter of 0, a negative or non-finite one,
// or one so small that the coordinates leave 32 bits is refused before anything is written.
bool RotaryDiameterUsable(const PageContext& page);

// The one conversion from floating point to integer: truncation toward zero, saturated at
// the target type's limits, so that no conversion is undefined. NaN has no integer value
// and gives 0; callers that must not write such a value check for it before converting.
#pragma once

#include <concepts>
#include <limits>

template <std::integral Int>
constexpr Int SaturatingTruncate(double value) {
  if (value != value) return 0;  // NaN
  // A limit may round up on its way to double (2^63 - 1 becomes 2^63); anything at or beyond
  // it saturates, everything inside converts exactly.
  constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  if (value >= kHigh) return std::numeric_limits<Int>::max();
  if (value <= kLow) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}

/*
 * Checks a conversion from double to an integer type that drops the fraction, clamps to the type's
 * range and turns NaN into 0, where a plain cast would be undefined. One table covers the 32-bit
 * edges, a second test the other widths.
 */
#include "numeric/saturating_truncate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

struct Case {
  double value;
  std::int32_t expected;
};

TEST(SaturatingTruncate, TruncatesTowardZeroAndSaturates) {
  // 2147483647.5 lies above the maximum but truncates to it.
  const Case cases[] = {
      {1.9, 1},
      {-1.9, -1},
      {-0.5, 0},
      {78562.302, 78562},
      {2147483646.99, 2147483646},
      {2147483647.5, kMax32},
      {-2147483648.5, kMin32},
      {1e300, kMax32},
      {-1e300, kMin32},
      {kInf, kMax32},
      {-kInf, kMin32},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingTruncate<std::int32_t>(c.value), c.expected) << c.value;
  }
}

TEST(SaturatingTruncate, HoldsForEveryWidth) {
  EXPECT_EQ(SaturatingTruncate<std::int16_t>(40000.0), 32767);
  EXPECT_EQ(SaturatingTruncate<std::uint16_t>(-3.0), 0);
  // The 64-bit maximum has no exact double and rounds up to 2^63, so the limit itself must already
  // saturate.
  EXPECT_EQ(SaturatingTruncate<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SaturatingTruncate<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(SaturatingTruncate<std::int64_t>(4.5e15), 4500000000000000);
  static_assert(SaturatingTruncate<int>(-7.99) == -7);
}

}  // namespace

/*
 * Checks the table that gives, for a machine model and an engraving resolution, the coarse units
 * per inch, the fine steps per unit and the fine steps per grade pixel.
 */
#include "preview/machine_units.h"

#include <gtest/gtest.h>

namespace {

struct UnitsCase {
  std::int32_t model;
  std::int32_t resolution;
  std::int32_t coarsePerInch;
  std::int32_t finePerCoarse;
  std::int32_t finePerPixel;
};

TEST(MachineUnitsTest, FollowTheModelTable) {
  // Model 14 at 1000 dpi has 1000 * 8 steps an inch, so 8 to a pixel; model 22 at 8000 dpi has 1.
  const UnitsCase cases[] = {
      {0, 1000, 1000, 1, 1},  {12, 500, 1000, 1, 1}, {13, 1000, 1000, 1, 1}, {31, 1000, 1000, 1, 1},
      {4, 1016, 1000, 1, 1},  {5, 4000, 1000, 4, 1}, {14, 1000, 1000, 8, 8}, {22, 8000, 1000, 8, 1},
      {23, 1016, 1016, 8, 8}, {24, 500, 500, 8, 8},  {29, 500, 500, 8, 8},   {25, 4000, 500, 8, 1},
      {26, 250, 250, 8, 8},   {30, 500, 500, 8, 8},
  };
  for (const UnitsCase& c : cases) {
    const auto units = MachineUnitsForModel(c.model, c.resolution);
    // Stops before an empty result is dereferenced below.
    ASSERT_TRUE(units.has_value()) << c.model;
    EXPECT_EQ(units->coarsePerInch, c.coarsePerInch) << c.model;
    EXPECT_EQ(units->finePerCoarse, c.finePerCoarse) << c.model;
    EXPECT_EQ(units->finePerPixel, c.finePerPixel) << c.model;
  }
}

TEST(MachineUnitsTest, DefaultIsModelZero) {
  const MachineUnits units;
  EXPECT_EQ(units.coarsePerInch, 1000);
  EXPECT_EQ(units.finePerCoarse, 1);
  EXPECT_EQ(units.finePerPixel, 1);
}

TEST(MachineUnitsTest, NoModelOutsideTheTable) {
  // The nearest numbers on either side of models 0 to 31.
  EXPECT_FALSE(MachineUnitsForModel(-1).has_value());
  EXPECT_FALSE(MachineUnitsForModel(32).has_value());
}

}  // namespace

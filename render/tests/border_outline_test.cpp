// The border outline around the job box, for each locating mode in each family of models.
// The drawing is 300 x 400 pixels at (100, 200) on a 600 x 400 mm page at 1000 dpi.
#include <gtest/gtest.h>

#include <string>

#include "job_fixture.h"
#include "render/job_position.h"

namespace {

struct Outline {
  std::int32_t model;
  std::int32_t locating;
  std::string expected;
  // GoogleTest finds this by argument-dependent lookup and names the failing case with it.
  friend void PrintTo(const Outline& c, std::ostream* os) {
    *os << "model " << c.model << ", locating " << c.locating;
  }
};

// Each copy ends in a space, so the next word can be appended directly.
std::string Repeat(const std::string& words, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += words + " ";
  return all;
}

// Test names may not contain a minus sign, so negative values are spelled out.
std::string LocatingName(const ::testing::TestParamInfo<Outline>& c) {
  return c.param.locating < 0 ? "LocatingMinus" + std::to_string(-c.param.locating)
                              : "Locating" + std::to_string(c.param.locating);
}

class BorderOutlineTest : public JobTest, public ::testing::WithParamInterface<Outline> {};

TEST_P(BorderOutlineTest, FollowsTheLocatingMode) {
  settings().SetModelIndex(GetParam().model);
  settings().SetLocating(GetParam().locating);
  SetBounds(100, 200, 300, 400);
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Border), GetParam().expected);
}

// Model 0: absolute moves. Box (100, 15148) 300 x 400: Y = 400 mm at 1000 per inch = 15748.
const std::string kAbsoluteTopLeft =
    "PU 100,15548 PD 400,15548 PD 400,15148 PD 100,15148 PD 100,15548";
// The box spans X 100 to 400 and Y 15148 to 15548. Modes 0 to 3 start at a different corner each
// and come back to it. Mode 4 adds a pen-up move to the centre, 100 + 150 and 15548 - 200; mode 5
// adds one to the origin. Other values give the origin alone, with no outline.
INSTANTIATE_TEST_SUITE_P(
    Absolute, BorderOutlineTest,
    ::testing::Values(
        Outline{0, 0, kAbsoluteTopLeft + " OV"},
        Outline{0, 1, "PU 400,15548 PD 400,15148 PD 100,15148 PD 100,15548 PD 400,15548 OV"},
        Outline{0, 2, "PU 400,15148 PD 100,15148 PD 100,15548 PD 400,15548 PD 400,15148 OV"},
        Outline{0, 3, "PU 100,15148 PD 100,15548 PD 400,15548 PD 400,15148 PD 100,15148 OV"},
        Outline{0, 4, kAbsoluteTopLeft + " PU 250,15348 OV"},
        Outline{0, 5, kAbsoluteTopLeft + " PU 0,0 OV"}, Outline{0, 6, "PU 0,0 OV"},
        Outline{0, -1, "PU 0,0 OV"}),
    LocatingName);

// Model 14: relative moves of eight fine steps per coarse unit, split at 15000.
const std::string kRelativeTopLeft = "PU 100,15548 DD 2400,0 DD 0,-3200 DD -2400,0 DD 0,3200";
// The first corner stays absolute and in coarse units; the sides become 300 * 8 = 2400 and 400 * 8
// = 3200. In mode 5 the way back from (100, 15548) is -800, -124384 fine steps. Each full chunk
// takes 15000 in Y and 15000 * 800 / 124384 = 96 in X, truncated. Eight of them leave -32, -4384
// for the last move.
INSTANTIATE_TEST_SUITE_P(
    Relative, BorderOutlineTest,
    ::testing::Values(
        Outline{14, 0, kRelativeTopLeft + " OV"},
        Outline{14, 1, "PU 400,15548 DD 0,-3200 DD -2400,0 DD 0,3200 DD 2400,0 OV"},
        Outline{14, 2, "PU 400,15148 DD -2400,0 DD 0,3200 DD 2400,0 DD 0,-3200 OV"},
        Outline{14, 3, "PU 100,15148 DD 0,3200 DD 2400,0 DD 0,-3200 DD -2400,0 OV"},
        Outline{14, 4, kRelativeTopLeft + " DU 1200,-1600 OV"},
        Outline{14, 5, kRelativeTopLeft + " " + Repeat("DU -96,-15000", 8) + "DU -32,-4384 OV"},
        Outline{14, 6, "PU 0,0 OV"}, Outline{14, 99, "PU 0,0 OV"}),
    LocatingName);

// Model 25: per-path family with swapped axes, Y = 600 mm at 500 per inch = 11811.
const std::string kPerPathTopLeft = "PU 100,11611 DD 2400,0 DD 0,-3200 DD -2400,0 DD 0,3200";
// The top edge is 11811 - 200 = 11611 and the bottom one 11211. The sides are relative as for
// model 14, but the final move to the centre or the origin is absolute, so it is never split.
INSTANTIATE_TEST_SUITE_P(
    PerPath, BorderOutlineTest,
    ::testing::Values(Outline{25, 0, kPerPathTopLeft + " OV"},
                      Outline{25, 1, "PU 400,11611 DD 0,-3200 DD -2400,0 DD 0,3200 DD 2400,0 OV"},
                      Outline{25, 2, "PU 400,11211 DD -2400,0 DD 0,3200 DD 2400,0 DD 0,-3200 OV"},
                      Outline{25, 3, "PU 100,11211 DD 0,3200 DD 2400,0 DD 0,-3200 DD -2400,0 OV"},
                      Outline{25, 4, kPerPathTopLeft + " PU 250,11411 OV"},
                      Outline{25, 5, kPerPathTopLeft + " PU 0,0 OV"}, Outline{25, 6, "PU 0,0 OV"},
                      Outline{25, -7, "PU 0,0 OV"}),
    LocatingName);

using BorderLegTest = JobTest;

// Model 20 is in the relative family. An empty box must still produce all four legs, so the
// outline keeps its shape even when nothing moves.
TEST_F(BorderLegTest, AZeroLengthLegIsStillOneRelativeMove) {
  settings().SetModelIndex(20);
  SetBounds(100, 200, 0, 0);
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Border), "PU 100,15548 DD 0,0 DD 0,0 DD 0,0 DD 0,0 OV");
}

// The halves are 301 / 2 = 150 and 401 / 2 = 200. The Y half is taken down from the top edge,
// 15548 - 200 = 15348; counting up from the bottom edge would give 15347.
TEST_F(BorderLegTest, TheCenterLegHalvesTruncatingTowardZero) {
  settings().SetModelIndex(2);
  settings().SetLocating(Locating::Center);
  SetBounds(100, 200, 301, 401);  // box (100, 15147) 301 x 401
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Border),
            "PU 100,15548 PD 401,15548 PD 401,15147 PD 100,15147 PD 100,15548 PU 250,15348 OV");
}

}  // namespace

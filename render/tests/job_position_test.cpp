// The job position in the data file and the border header. The page is 600 x 400 mm
// (X = 23622 and Y = 15748 thousandths of an inch) unless a case says otherwise.
#include "render/job_position.h"

#include <gtest/gtest.h>

#include "job_fixture.h"

namespace {

using JobPositionTest = JobTest;

TEST_F(JobPositionTest, OpensTheDataFileAndTheBorderHeader) {
  settings().SetLocating(Locating::BottomRight);
  SetBounds(100, 200, 300, 400);
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~POS 100,15148,300,400,2");
  EXPECT_EQ(Decoded(JobFileKind::BorderHeader), "~POS 100,15148,300,400,2 ~CUT");
}

struct Position {
  const char* name;
  std::int32_t model;
  SHORT quality;
  bool native;
  INT left, top, width, height;
  bool mirror;
  const char* coefficientX;
  const char* coefficientY;
  const char* rotaryDiameter;  // nullptr: rotary off
  const char* expected;
  friend void PrintTo(const Position& c, std::ostream* os) { *os << c.expected; }
};

class JobPositionCase : public JobTest, public ::testing::WithParamInterface<Position> {};

TEST_P(JobPositionCase, ScalesAndPlacesTheBox) {
  const Position& p = GetParam();
  settings().SetModelIndex(p.model);
  devmode_.dmPrintQuality = p.quality;
  pdev_->NativeResolution = p.native ? 1 : 0;
  SetBounds(p.left, p.top, p.width, p.height);
  settings().SetMirror(p.mirror ? 1 : 0);
  settings().SetCoefficientX(p.coefficientX);
  settings().SetCoefficientY(p.coefficientY);
  if (p.rotaryDiameter != nullptr) {
    settings().SetRotaryEnabled(1);
    SetRotaryDiameter(p.rotaryDiameter);
  }
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), p.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobPositionCase,
    ::testing::Values(
        // x = X - right edge = 23622 - 400.
        Position{"Mirror", 0, 1000, true, 100, 200, 300, 400, true, "1.00", "1.00", nullptr,
                 "~POS 23222,15148,300,400,0"},
        // Every pixel two units: the same box from half the pixels.
        Position{"TwoUnitsAPixel", 0, 500, false, 50, 100, 150, 200, false, "1.00", "1.00", nullptr,
                 "~POS 100,15148,300,400,0"},
        // x = 1.03 * 101, y = 15748 - 0.97 * 602, width 1.03 * 301, height 0.97 * 401;
        // mirrored x = 23622 - 1.03 * 402.
        Position{"Coefficients", 0, 1000, true, 101, 201, 301, 401, false, "1.03", "0.97", nullptr,
                 "~POS 104,15164,310,388,0"},
        Position{"CoefficientsMirrored", 0, 1000, true, 101, 201, 301, 401, true, "1.03", "0.97",
                 nullptr, "~POS 23207,15164,310,388,0"},
        // R = 51.87 / 10: y = (15748 - 602) * 5.187, height 401 * 5.187.
        Position{"Rotary", 2, 1000, true, 101, 201, 301, 401, false, "1.00", "1.00", "10.00",
                 "~POS 101,78562,301,2079,0"},
        // Models 14 and 15 double R.
        Position{"RotaryDoubled", 14, 1000, true, 101, 201, 301, 401, false, "1.00", "1.00",
                 "10.00", "~POS 101,157124,301,4159,0"},
        // Above 1016 dpi a pixel is a fine step: four per unit on model 4, eight on 14.
        Position{"QuarterSteps", 4, 4064, true, 400, 800, 1200, 1600, false, "1.00", "1.00",
                 nullptr, "~POS 100,15148,300,400,0"},
        Position{"EighthSteps", 14, 8128, true, 803, 1607, 2407, 3207, false, "1.00", "1.00",
                 nullptr, "~POS 100,15147,300,400,0"},
        // No coarse mapping above 1016 dpi: all four numbers 0, whatever else is set.
        Position{"NoCoarseMapping", 0, 1200, true, 100, 200, 300, 400, true, "1.03", "0.97", "0.00",
                 "~POS 0,0,0,0,0"}),
    [](const ::testing::TestParamInfo<Position>& param) { return std::string(param.param.name); });

TEST_F(JobPositionTest, WithoutCoarseMappingTheBorderShrinksToTheOrigin) {
  devmode_.dmPrintQuality = 1200;
  settings().SetLocating(Locating::BottomLeft);
  SetBounds(100, 200, 300, 400);
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~POS 0,0,0,0,3");
  EXPECT_EQ(Decoded(JobFileKind::Border), "PU 0,0 PD 0,0 PD 0,0 PD 0,0 PD 0,0 OV");
}

TEST_F(JobPositionTest, CarriesAnyLocatingValueAsStored) {
  settings().SetLocating(7);
  SetBounds(100, 200, 300, 400);
  ASSERT_TRUE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~POS 100,15148,300,400,7");
}

TEST_F(JobPositionTest, ZTrackingClosesTheBorderHeaderOfModel24) {
  settings().SetModelIndex(24);  // 500 per inch: Y = 7874
  SetBounds(100, 200, 300, 400);
  for (std::int32_t tracking : {0, 1}) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    settings().SetZTracking(tracking);
    ASSERT_TRUE(WriteJobPosition(page()));
    EXPECT_EQ(Decoded(JobFileKind::BorderHeader),
              "~POS 100,7274,300,400,0 ~CUT ~LQR " + std::to_string(tracking));
    EXPECT_EQ(Decoded(JobFileKind::Data), "~POS 100,7274,300,400,0");
  }
}

class UnusableRotaryFactor : public JobTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableRotaryFactor, WritesNoCoordinates) {
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter(GetParam());
  SetBounds(100, 200, 300, 400);
  EXPECT_FALSE(WriteJobPosition(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "");
  EXPECT_EQ(Decoded(JobFileKind::BorderHeader), "");
  EXPECT_EQ(Decoded(JobFileKind::Border), "");
}

// The registry default, a negative size, no number, and a number beyond double.
INSTANTIATE_TEST_SUITE_P(Diameters, UnusableRotaryFactor,
                         ::testing::Values("0.00", "-5", "abc", "1e999", "1e-320"));

}  // namespace

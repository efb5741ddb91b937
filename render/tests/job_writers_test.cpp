// The short writers of a page's job, read back from the data file.
#include "render/job_writers.h"

#include <gtest/gtest.h>

#include <limits>

#include "job_fixture.h"

namespace {

using JobWritersTest = JobTest;

// The three calls append to one data file, so the expected string is one continuous run: the
// fixture's default model gives a bare CUT, while model 24 follows it with LQR and the Z tracking
// value. A value of 0 is still written, not left out.
TEST_F(JobWritersTest, CutStartCarriesZTrackingOnModel24Only) {
  ASSERT_TRUE(WriteCutStart(page()));
  settings().SetModelIndex(24);
  settings().SetZTracking(0);
  ASSERT_TRUE(WriteCutStart(page()));
  settings().SetZTracking(1);
  ASSERT_TRUE(WriteCutStart(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~CUT ~CUT ~LQR 0 ~CUT ~LQR 1");
}

TEST_F(JobWritersTest, PenParametersOfTheCurrentPensLayer) {
  // The view writes through to the fixture's record, so what is set on this local object is what
  // the writer reads from page().
  PenLayerView layer = settings().Layer(2);
  layer.SetVQuality(4);
  layer.SetVMin(65);
  layer.SetVMax(1200);
  layer.SetVPower(55);
  // CurrentPen counts from 0 and selects layer 2; the job counts pens from 1, hence the 3 in both
  // PW and SP.
  pdev_->CurrentPen = 2;
  ASSERT_TRUE(WritePenParameters(page()));
  // CA = 2000 - 250 * 4, CMV = 65 / 6, pen number 3.
  EXPECT_EQ(Decoded(JobFileKind::Data), "~CNP ~CA 1000 ~CMV 10 ~PZ 4 ~VS 1200 ~PW 55,3 ~SP 3");
}

// Pen 0 keeps its default layer, whose quality of 3 gives CA = 2000 - 250 * 3 = 1250. The delays
// come last, the on delay as KOD and then the off delay as KDL.
TEST_F(JobWritersTest, LaserTimingFollowsThePenParameters) {
  settings().SetLaserTimingEnabled(1);
  settings().SetLaserOnDelay(12);
  settings().SetLaserOffDelay(34);
  pdev_->CurrentPen = 0;
  ASSERT_TRUE(WritePenParameters(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data),
            "~CNP ~CA 1250 ~CMV 10 ~PZ 3 ~VS 800 ~PW 100,1 ~SP 1 ~KOD 12 ~KDL 34");
}

// A page without a pen is refused, and so is a quality whose product with 250 does not fit 32
// bits. The empty file shows that both checks come before the first write, so no lone CNP is left
// behind.
TEST_F(JobWritersTest, PenParametersRefuseWhatTheirArgumentsCannotCarry) {
  pdev_->CurrentPen = kNoPen;
  EXPECT_FALSE(WritePenParameters(page()));
  pdev_->CurrentPen = 1;
  settings().Layer(1).SetVQuality(std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(WritePenParameters(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "");
}

TEST_F(JobWritersTest, VectorEndAndReturnHome) {
  ASSERT_TRUE(WriteVectorEnd(page()));
  ASSERT_TRUE(WriteReturnHome(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~OV ~PU 65535,65535");
}

struct RollFeed {
  std::int32_t model;
  bool automatic;
  SHORT quality;
  std::int32_t expected;
};

// With roll auto on, the paper side used is the one along the machine's y axis: the width for
// model 12, but the length for model 13, whose x runs along the width. Model 2 uses neither a roll
// length nor a paper side, so it writes 0, or just the negated top.
TEST_F(JobWritersTest, RollFeedByModelWithRollAutoOnAndOff) {
  // 600 x 400 mm page; the drawing's top at pixel 200, a roll length of 100 mm.
  const RollFeed cases[] = {
      {12, false, 1000, 3937},  // 100 mm at 1000 per inch
      {13, false, 1000, 3937},
      {27, false, 1000, 1968},  // at 500 per inch
      {28, false, 1000, 1968},
      {2, false, 1000, 0},
      {12, true, 1000, 15748 - 200},  // paper width at 1000 per inch, less the top
      {13, true, 1000, 23622 - 200},  // paper length
      {27, true, 1000, 7874 - 200},   // paper width at 500 per inch
      {28, true, 500, 7874 - 200},
      {2, true, 1000, -200},
      {12, true, 1016, 15748 - 200},
      {12, true, 1017, 15748 - 25},  // above 1016 dpi the top counts in eighths
  };
  settings().SetRollLength(100);
  for (const RollFeed& c : cases) {
    // Creating the files again empties the data file; without it each case would also read the
    // commands of the cases before it.
    ASSERT_TRUE(CreateJobFiles(pdev_));
    settings().SetModelIndex(c.model);
    settings().SetRollAuto(c.automatic ? 1 : 0);
    devmode_.dmPrintQuality = c.quality;
    SetBounds(100, 200, 300, 400);
    ASSERT_TRUE(WriteRollFeed(page()));
    EXPECT_EQ(Decoded(JobFileKind::Data), "~PK " + std::to_string(c.expected))
        << "model " << c.model << (c.automatic ? " auto" : "") << " at " << c.quality;
  }
}

// The lower edge is top plus height, 201 + 401 = 602, measured up from the far side of the page:
// 15146 * 5.187 = 78562.30, truncated. Mirroring replaces the left edge by the distance of the
// right edge, 101 + 301 = 402, from the x extent. Doubling for model 15 touches y and leaves x at
// 101.
TEST_F(JobWritersTest, RotaryStartMovesToTheLowerLeftCornerScaledByTheFactor) {
  settings().SetModelIndex(2);
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter("10.00");
  SetBounds(101, 201, 301, 401);
  ASSERT_TRUE(WriteRotaryStart(page()));
  settings().SetMirror(1);
  ASSERT_TRUE(WriteRotaryStart(page()));
  settings().SetModelIndex(15);  // R doubled
  settings().SetMirror(0);
  ASSERT_TRUE(WriteRotaryStart(page()));
  // y = (15748 - 602) * 5.187; mirrored x = 23622 - 402.
  EXPECT_EQ(Decoded(JobFileKind::Data),
            "~SR 1 ~PU 101,78562 ~SR 1 ~PU 23220,78562 ~SR 1 ~PU 101,157124");
}

TEST_F(JobWritersTest, RotaryStartAboveTheFineStepResolution) {
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter("10.00");
  // Four times the bounds of the previous test, give or take the truncation: model 5 has four fine
  // steps per unit above 1016 dpi, so 404 / 4 = 101 and (804 + 1604) / 4 = 602.
  SetBounds(404, 804, 1204, 1604);
  settings().SetModelIndex(5);
  devmode_.dmPrintQuality = 4064;
  ASSERT_TRUE(WriteRotaryStart(page()));  // (101, (15748 - 602) * 5.187)
  // The call for model 3 returns TRUE although it writes nothing, so success does not prove that a
  // command went out.
  settings().SetModelIndex(3);
  ASSERT_TRUE(WriteRotaryStart(page()));  // no coarse mapping: nothing
  EXPECT_EQ(Decoded(JobFileKind::Data), "~SR 1 ~PU 101,78562");
}

// A diameter of zero gives no factor to scale y by. That is a failure, unlike the unmapped
// resolution above, and it is found before SR is written.
TEST_F(JobWritersTest, RotaryStartWithoutAUsableDiameterWritesNothing) {
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter("0.00");
  SetBounds(100, 200, 300, 400);
  EXPECT_FALSE(WriteRotaryStart(page()));
  EXPECT_EQ(Decoded(JobFileKind::Data), "");
}

}  // namespace

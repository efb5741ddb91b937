// The run-time estimate of small jobs, against times worked out by hand from the motion
// model (model 0 at 1000 dpi: a unit is 0.0254 mm; 2000 mm/s², travel at 300 mm/s).
#include "preview/job_estimate.h"

#include <gtest/gtest.h>

#include <string>

#include "job_bytes.h"

namespace {

JobEstimate Estimate(const Bytes& job) {
  JobEstimate estimate;
  EXPECT_FALSE(EstimateJob(Decode(job), *MachineUnitsForModel(0, 1000), MotionModel{}, estimate));
  return estimate;
}

TEST(JobEstimateTest, MovesFollowTheMotionModel) {
  const struct {
    const char* what;
    Bytes job;
    double cutting, engraving, travel;
  } cases[] = {
      // 25.4 mm never reach 300 mm/s: a triangle to sqrt(2000 * 25.4) mm/s and back.
      {"short travel", Scrambled("PU1000,0;"), 0, 0, 0.225388},
      // 100 mm/s from 10 mm/s: 4.95 mm of ramps take 0.09 s, 20.45 mm at speed 0.2045 s.
      {"cut", Scrambled("CMV10;VS600;PU0,0;PD1000,0;"), 0.2945, 0, 0},
      // A cut before any CMV starts at the model's 10 mm/s.
      {"cut without CMV", Scrambled("VS600;PU0,0;PD1000,0;"), 0.2945, 0, 0},
      // To the block's start (0.254 mm), one line of 16 pixels at 1000 mm/s plus the
      // turnaround, one row down (0.0254 mm).
      {"raster line", RasterStart(0, 10, true, 1) + Line('L', {0x00, 0x00}) + Scrambled("END;OV;"),
       0, 0.0004064 + 0.02, 0.022539 + 0.007127},
      // 2.54 mm at up to 400 mm/s: a triangle to 71.27 mm/s.
      {"grade move", Scrambled("SCU;VS40;PU0,0;PP100,0,50;OV;"), 0, 0.071274, 0},
      // Going home is not counted.
      {"home", Scrambled("PU1000,0;PU65535,65535;"), 0, 0, 0.225388},
  };
  for (const auto& c : cases) {
    const JobEstimate estimate = Estimate(c.job);
    EXPECT_NEAR(estimate.cutting, c.cutting, 1e-5) << c.what;
    EXPECT_NEAR(estimate.engraving, c.engraving, 1e-5) << c.what;
    EXPECT_NEAR(estimate.travel, c.travel, 1e-5) << c.what;
    EXPECT_DOUBLE_EQ(estimate.Total(), estimate.cutting + estimate.engraving + estimate.travel);
  }
}

TEST(JobEstimateTest, ALongMoveReachesItsSpeedAndAFaultyJobHasNone) {
  // 254 mm of travel: 45 mm of ramps take 0.3 s, the 209 mm between them 0.6967 s.
  EXPECT_NEAR(Estimate(Scrambled("PU10000,0;")).travel, 0.3 + 209.0 / 300, 1e-9);
  JobEstimate estimate;
  EXPECT_TRUE(EstimateJob(Decode(Scrambled("PU1,1;PD5;")), *MachineUnitsForModel(0), MotionModel{},
                          estimate));
}

TEST(JobEstimateTest, DurationsReadAsPeopleSayThem) {
  const std::pair<double, std::string> cases[] = {{0, "0.0 s"},
                                                  {12.54, "12.5 s"},
                                                  {200, "3 min 20 s"},
                                                  {3599.4, "59 min 59 s"},
                                                  {3720, "1 h 02 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

}  // namespace

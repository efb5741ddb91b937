// The machine's runs: stepped through in small time steps, they take what the closed-form
// estimate says, and lqmachine --run-jobs keeps each job running for that time.
#include "job_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "command/scramble.h"

namespace {

std::vector<std::uint8_t> Scrambled(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (char c : text) bytes.push_back(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
  return bytes;
}

// Cuts, travel, raster lines and grade moves of every length and speed.
std::vector<std::uint8_t> GeneratedJob(std::mt19937& random) {
  const auto number = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string text =
      "CMV" + std::to_string(number(1, 30)) + ";VS" + std::to_string(number(24, 3800)) + ";";
  for (int i = number(1, 12); i > 0; --i) {
    text += (number(0, 2) == 0 ? "PU" : "PD") + std::to_string(number(0, 20000)) + "," +
            std::to_string(number(0, 20000)) + ";";
  }
  text += "SCU;VS" + std::to_string(number(1, 80)) + ";";
  for (int i = number(0, 6); i > 0; --i) {
    const std::string at = std::to_string(number(0, 3000)) + "," + std::to_string(number(0, 3000));
    text += number(0, 1) == 0 ? "PU" + at + ";"
                              : "PP" + at + "," + std::to_string(number(1, 100)) + ";";
  }
  text += "OV;";
  std::vector<std::uint8_t> job = Scrambled(text);
  // A raster block: header (x, y, 0, top to bottom, step, speed), lines and returns.
  const auto u16 = [&job](int v) {
    job.push_back(static_cast<std::uint8_t>(v & 0xFF));
    job.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const std::vector<std::uint8_t> bmn = Scrambled("BMN");
  job.insert(job.end(), bmn.begin(), bmn.end());
  for (int v : {number(0, 5000), number(1000, 9000), 0, 1, number(1, 4), number(1, 150)}) u16(v);
  job.insert(job.end(), 8, 0);
  for (int line = number(1, 20); line > 0; --line) {
    const int bytes = number(1, 200);
    job.insert(job.end(), {'B', 'M', 'L'});
    u16(bytes);
    job.insert(job.end(), static_cast<std::size_t>(bytes), 0x0F);
    job.insert(job.end(), {'B', 'M', 'U'});
    u16(bytes);
  }
  const std::vector<std::uint8_t> end = Scrambled("END;OV;");
  job.insert(job.end(), end.begin(), end.end());
  return job;
}

TEST(JobRunsTest, SteppedRunsTakeWhatTheEstimateSays) {
  std::mt19937 random(20261218);
  for (int model : {0, 14, 26}) {
    const MachineUnits units = *MachineUnitsForModel(model, 1000);
    for (int i = 0; i < 40; ++i) {
      const DecodedJob job = DecodeJob(GeneratedJob(random));
      ASSERT_TRUE(job.ok()) << job.error->message;
      double stepped = 0;
      JobEstimate estimate;
      ASSERT_FALSE(SimulateJobRun(job, units, MotionModel{}, stepped));
      ASSERT_FALSE(EstimateJob(job, units, MotionModel{}, estimate));
      EXPECT_NEAR(stepped, estimate.Total(), 1e-3 * estimate.Total() + 1e-3)
          << "model " << model << ", job " << i;
    }
  }
}

ReceivedJob Job(JobEnd end, const std::string& text) {
  ReceivedJob job;
  job.end = end;
  job.bytes = Scrambled(text);
  return job;
}

TEST(JobRunsTest, JobsRunOneAfterAnotherForTheirTime) {
  // Each 254 mm of travel: 0.3 s of ramps and 0.6967 s at 300 mm/s, about 1.0 s.
  std::vector<ReceivedJob> jobs{Job(JobEnd::Complete, "PU10000,0;"), Job(JobEnd::Aborted, "PU1,1;"),
                                Job(JobEnd::Open, "PU1")};
  JobRuns runs(*MachineUnitsForModel(0), MotionModel{}, 1.0);
  const JobRuns::Clock::time_point start{};
  using std::chrono::milliseconds;
  EXPECT_EQ(runs.Update(jobs, start),
            (std::vector<std::string>{"job 1 (data): runs for 1.0 s (estimated 1.0 s)"}));
  EXPECT_TRUE(runs.Busy());
  jobs[2] = Job(JobEnd::Complete, "PU0,0;PU10000,0;");
  EXPECT_EQ(runs.Update(jobs, start + milliseconds(500)),
            (std::vector<std::string>{"job 3 (data): runs for 1.0 s (estimated 1.0 s)"}));
  EXPECT_EQ(runs.Update(jobs, start + milliseconds(950)), std::vector<std::string>{});
  EXPECT_EQ(runs.Update(jobs, start + milliseconds(1050)),
            (std::vector<std::string>{"job 1 (data): done"}));
  // The third starts when the first ends.
  EXPECT_EQ(runs.Update(jobs, start + milliseconds(1950)), std::vector<std::string>{});
  EXPECT_EQ(runs.Update(jobs, start + milliseconds(2050)),
            (std::vector<std::string>{"job 3 (data): done"}));
  EXPECT_FALSE(runs.Busy());

  // The prefix's time scale shortens the run, not what is said of it.
  JobRuns fast(*MachineUnitsForModel(0), MotionModel{}, 0.01);
  fast.Update({Job(JobEnd::Complete, "PU10000,0;")}, start);
  EXPECT_EQ(fast.Update({}, start + milliseconds(10)),
            (std::vector<std::string>{"job 1 (data): done"}));
}

}  // namespace

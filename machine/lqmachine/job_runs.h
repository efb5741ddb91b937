// The machine at work: with --run-jobs, every job it receives runs for the time its moves
// take, one job after another, and the log says when each starts and ends. The run time
// comes from stepping the head through every move in small time steps, as the firmware
// would drive it, independently of the closed-form estimate of lqjob estimate, so each
// checks the other.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "firmware/machine_firmware.h"
#include "preview/job_estimate.h"
#include "preview/machine_units.h"

// Seconds the machine needs for the job by stepping its moves; the decoder's or the
// trace's fault when the job has one.
std::optional<JobDecodeError> SimulateJobRun(const DecodedJob& job, const MachineUnits& units,
                                             const MotionModel& model, double& seconds);

class JobRuns {
 public:
  using Clock = std::chrono::steady_clock;
  // timeScale: the prefix's, so tests run long jobs quickly.
  JobRuns(MachineUnits units, MotionModel model, double timeScale);

  // Starts every job that has ended since the last call and ends those whose time is up;
  // one log line each.
  std::vector<std::string> Update(const std::vector<ReceivedJob>& jobs, Clock::time_point now);
  bool Busy() const { return !running_.empty(); }

 private:
  struct Run {
    std::string name;
    Clock::time_point end;
  };
  MachineUnits units_;
  MotionModel model_;
  double timeScale_;
  std::size_t next_ = 0;
  std::deque<Run> running_;
};

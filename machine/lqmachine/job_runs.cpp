#include "job_runs.h"

#include <algorithm>
#include <cmath>

#include "preview/job_trace.h"

namespace {

constexpr double kStep = 1e-4;  // seconds

// One move from rest (or the start speed) to rest, stepped: full acceleration, never above
// `speed`, until the head must brake to stop at the end; from there it brakes evenly over
// what is left, which is within a step of where it should begin.
double StepMove(double distance, double speed, double start, double acceleration) {
  if (distance <= 0) return 0;
  speed = std::max(speed, 1e-3);
  start = std::clamp(start, 0.0, speed);
  if (acceleration <= 0) return distance / speed;
  double done = 0, v = start, t = 0;
  while (distance - done > (v * v - start * start) / (2 * acceleration)) {
    const double before = v;
    v = std::min(v + acceleration * kStep, speed);
    // Over a step the speed changes evenly; the last step covers only what is left.
    const double step = (before + v) / 2 * kStep;
    if (done + step >= distance) return t + (distance - done) / ((before + v) / 2);
    done += step;
    t += kStep;
  }
  return t + 2 * (distance - done) / (v + start);
}

class RunSink : public TraceSink {
 public:
  RunSink(const MachineUnits& units, const MotionModel& model)
      : finePerMm_(static_cast<double>(units.FinePerInch()) / 25.4), model_(model) {}
  void OnStroke(const Stroke&) override {}
  void OnCells(const EngravedCells&) override {}
  void OnMotion(const Motion& motion) override {
    const double mm = motion.distance / finePerMm_;
    const double a = model_.acceleration;
    switch (motion.kind) {
      case MotionKind::Travel:
        seconds += StepMove(mm, model_.travelSpeed, 0, a);
        return;
      case MotionKind::Cut:
        seconds += StepMove(mm, motion.speed / 6.0,
                            motion.startSpeed > 0 ? motion.startSpeed : model_.startSpeed, a);
        return;
      case MotionKind::RasterLine:
        // The line at its speed, then the run-out, the turn and the run-up.
        seconds += StepMove(mm, motion.speed * 10.0, motion.speed * 10.0, a) + model_.turnaround;
        return;
      case MotionKind::GradeMove:
        seconds += StepMove(mm, motion.speed * 10.0, 0, a);
        return;
    }
  }
  double seconds = 0;

 private:
  double finePerMm_;
  const MotionModel& model_;
};

}  // namespace

std::optional<JobDecodeError> SimulateJobRun(const DecodedJob& job, const MachineUnits& units,
                                             const MotionModel& model, double& seconds) {
  RunSink sink(units, model);
  const auto error = TraceJob(job, units, sink);
  seconds = sink.seconds;
  return error;
}

JobRuns::JobRuns(MachineUnits units, MotionModel model, double timeScale)
    : units_(units), model_(model), timeScale_(timeScale) {}

std::vector<std::string> JobRuns::Update(const std::vector<ReceivedJob>& jobs,
                                         Clock::time_point now) {
  std::vector<std::string> log;
  while (!running_.empty() && running_.front().end <= now) {
    log.push_back(running_.front().name + ": done");
    running_.pop_front();
  }
  for (; next_ < jobs.size() && jobs[next_].end != JobEnd::Open; ++next_) {
    const ReceivedJob& job = jobs[next_];
    if (job.end == JobEnd::Aborted) continue;
    const std::string name =
        "job " + std::to_string(next_ + 1) + " (" + ReceivedKindName(job.kind) + ")";
    const DecodedJob decoded = DecodeJob(JobCommandBytes(job));
    double seconds = 0;
    JobEstimate estimate;
    if (SimulateJobRun(decoded, units_, model_, seconds) ||
        EstimateJob(decoded, units_, model_, estimate)) {
      log.push_back(name + ": cannot be run, its commands are faulty");
      continue;
    }
    // One job after another, as the machine executes them.
    const Clock::time_point start = running_.empty() ? now : running_.back().end;
    const auto duration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds * timeScale_));
    running_.push_back({name, start + duration});
    log.push_back(name + ": runs for " + FormatDuration(seconds) + " (estimated " +
                  FormatDuration(estimate.Total()) + ")");
  }
  return log;
}

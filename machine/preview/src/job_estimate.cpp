#include "preview/job_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numeric/saturating_truncate.h"
#include "preview/job_trace.h"

namespace {

// A move of `distance` mm from rest to rest, at most at `speed` mm/s, starting from
// `start` mm/s (which it may jump to at once, as the machine's start speed is meant).
double MoveTime(double distance, double speed, double start, double acceleration) {
  if (distance <= 0) return 0;
  speed = std::max(speed, 1e-3);
  start = std::clamp(start, 0.0, speed);
  if (acceleration <= 0) return distance / speed;
  // Distance to speed up from `start` to `speed`, and the same to slow down.
  const double ramp = (speed * speed - start * start) / (2 * acceleration);
  if (2 * ramp <= distance) {
    return (distance - 2 * ramp) / speed + 2 * (speed - start) / acceleration;
  }
  const double top = std::sqrt(start * start + acceleration * distance);
  return 2 * (top - start) / acceleration;
}

class EstimateSink : public TraceSink {
 public:
  EstimateSink(const MachineUnits& units, const MotionModel& model, JobEstimate& estimate)
      : finePerMm_(static_cast<double>(units.FinePerInch()) / 25.4),
        model_(model),
        estimate_(estimate) {}

  void OnStroke(const Stroke&) override {}
  void OnCells(const EngravedCells&) override {}
  void OnMotion(const Motion& motion) override {
    const double mm = motion.distance / finePerMm_;
    const double a = model_.acceleration;
    switch (motion.kind) {
      case MotionKind::Travel:
        estimate_.travel += MoveTime(mm, model_.travelSpeed, 0, a);
        return;
      case MotionKind::Cut: {
        // "VS" in cm/min, "CMV" in mm/s.
        const double start = motion.startSpeed > 0 ? motion.startSpeed : model_.startSpeed;
        estimate_.cutting += MoveTime(mm, motion.speed / 6.0, start, a);
        return;
      }
      case MotionKind::RasterLine:
        // At speed over the whole line; the run-out and run-up are the turnaround.
        estimate_.engraving += mm / std::max(motion.speed * 10.0, 1e-3) + model_.turnaround;
        return;
      case MotionKind::GradeMove:
        estimate_.engraving += MoveTime(mm, motion.speed * 10.0, 0, a);
        return;
    }
  }

 private:
  double finePerMm_;
  const MotionModel& model_;
  JobEstimate& estimate_;
};

}  // namespace

MotionModel MotionModelForModel(std::int32_t) {
  return MotionModel{};
}

std::optional<JobDecodeError> EstimateJob(const DecodedJob& job, const MachineUnits& units,
                                          const MotionModel& model, JobEstimate& estimate) {
  estimate = {};
  EstimateSink sink(units, model, estimate);
  return TraceJob(job, units, sink);
}

std::string FormatDuration(double seconds) {
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
  }
  const auto whole = SaturatingTruncate<long long>(seconds + 0.5);
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole % 3600 / 60);
  }
  return text;
}

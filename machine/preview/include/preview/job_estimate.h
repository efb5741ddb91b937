// How long a machine takes to execute a decoded job, from its moves and speeds, by a simple
// motion model:
// - Every move starts and ends at rest (corners included) and runs a trapezoid: it speeds
//   up at `acceleration` to its speed, keeps it and slows down again; a move too short to
//   reach its speed turns back at the top of a triangle.
// - Cuts ("PD", "DD") run at the "VS" of their pen group (cm/min) from the group's "CMV"
//   start speed (mm/s); moves with the laser off at `travelSpeed`.
// - A raster line ("BML", "BMR") sweeps its full length at the block header's speed
//   (cm/s) and costs `turnaround` besides: the head runs past the line's end to stop and
//   come back up to speed. A return ("BMU") and a row step ("BMJ", or after each line)
//   are moves at `travelSpeed`.
// - Grade moves ("PP") run at the section's "VS" (taken as cm/s, like the raster speed).
// - Going home ("PU65535,65535") and the machine's own start-up are not counted.
// Every machine model has the same defaults for now; a model that differs gets its own
// line in MotionModelForModel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/job_decoder.h"
#include "preview/machine_units.h"

struct MotionModel {
  double acceleration = 2000;  // mm/s²
  double travelSpeed = 300;    // mm/s
  double startSpeed = 10;      // mm/s, for cuts before any "CMV"
  double turnaround = 0.02;    // s per raster line
};

MotionModel MotionModelForModel(std::int32_t modelIndex);

struct JobEstimate {
  double cutting = 0;    // seconds with the laser cutting
  double engraving = 0;  // seconds of raster lines and grade moves
  double travel = 0;     // seconds with the laser off
  double Total() const { return cutting + engraving + travel; }
};

// The decoder's fault when the job has one, else the estimate.
std::optional<JobDecodeError> EstimateJob(const DecodedJob& job, const MachineUnits& units,
                                          const MotionModel& model, JobEstimate& estimate);

// "1 h 02 min", "3 min 20 s", "12.5 s".
std::string FormatDuration(double seconds);

// What the head does while a machine executes a decoded job: where it travels with the
// laser off, where it cuts and with which pen, and which cells it engraves how dark.
// Positions are fine steps in the machine frame: x from the left, y upwards.
//
// A raster block starts at its header's X and Y. A "BML" line fires its bytes in +x from
// the head, most significant bit first; a "BMR" line fires each byte in the 8 pixels below
// the head, so a byte keeps its bit order while the line runs in -x; "BMU" moves the head
// back without firing; after a line, and by a "BMJ" count, the head steps rows downwards
// when the header says top to bottom, upwards otherwise.
//
// A grade "PP" burns the pixels after the head's one up to and including its target, so
// that runs of different power next to each other do not overlap.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/job_decoder.h"
#include "preview/machine_units.h"

struct TracePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const TracePoint&) const = default;
};

enum class StrokeKind { Travel, Cut, Engrave };

struct Stroke {
  StrokeKind kind = StrokeKind::Travel;
  TracePoint from;
  TracePoint to;
  std::int32_t pen = 1;   // of a cut: the pen selected by "SP"
  std::uint8_t grey = 0;  // of an engraved stroke: 0 black .. 255 white
};

// Engraved cells: x in [x0, x1), y in [y0, y1).
struct EngravedCells {
  std::int64_t x0 = 0;
  std::int64_t x1 = 0;
  std::int64_t y0 = 0;
  std::int64_t y1 = 0;
  std::uint8_t grey = 0;
};

// A movement of the head, for the run-time estimate: how far (fine steps) and how fast.
enum class MotionKind { Travel, Cut, RasterLine, GradeMove };
struct Motion {
  MotionKind kind = MotionKind::Travel;
  double distance = 0;
  std::int32_t speed = 0;       // the job's number: "VS" of a cut or grade move, a raster
                                // block's speed for a raster line; 0 for travel
  std::int32_t startSpeed = 0;  // "CMV" of a cut's pen group, 0 before any
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void OnStroke(const Stroke& stroke) = 0;
  virtual void OnCells(const EngravedCells& cells) = 0;
  virtual void OnMotion(const Motion&) {}
};

struct TraceSummary {
  std::size_t cuts = 0;
  std::size_t travels = 0;
  std::size_t rasterLines = 0;
  std::size_t gradeMoves = 0;
  std::size_t homes = 0;
};

inline constexpr std::int32_t kHomeCoordinate = 65535;

// The grey of a grade move: full power is black, none white.
std::uint8_t GreyOfPower(std::int32_t power);

// The decoder's fault when the job has one (nothing is traced then), or the first command
// with the wrong number of arguments (the sink has seen what came before it).
std::optional<JobDecodeError> TraceJob(const DecodedJob& job, const MachineUnits& units,
                                       TraceSink& sink, TraceSummary* summary = nullptr);

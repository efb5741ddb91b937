/*
 * Walks the decoded items in order and turns them into strokes, cells and motions for the sink.
 * What one item means depends on those before it: pen, speeds, grade mode and raster position
 * carry over from item to item. Two head positions are kept, one from which strokes and grade
 * cells are drawn and one from which motion distances are measured. The walk ends at the first
 * command whose argument count is wrong.
 */
#include "preview/job_trace.h"

#include <cmath>
#include <string>

namespace {

// Adjacent fired stretches of one line become one run of cells.
class RunBuilder {
 public:
  RunBuilder(TraceSink& sink, std::int64_t y0, std::int64_t y1) : sink_(sink), y0_(y0), y1_(y1) {}
  // The last run of a line has no successor to push it out, so the destructor hands it over.
  ~RunBuilder() { Flush(); }

  // Grows the open run at whichever end the new stretch touches, otherwise sends it off and opens
  // another. With one-step pixels, [8, 16) becomes [7, 16) when the next "BMR" byte fires only its
  // last bit.
  void Fire(std::int64_t x0, std::int64_t x1) {
    if (open_ && x0 == run_.x1) {
      run_.x1 = x1;
      return;
    }
    if (open_ && x1 == run_.x0) {
      run_.x0 = x0;
      return;
    }
    Flush();
    // Raster ink is plain black; shades arise later from how much of a picture pixel is burnt.
    run_ = EngravedCells{x0, x1, y0_, y1_, 0};
    open_ = true;
  }

 private:
  void Flush() {
    if (open_) sink_.OnCells(run_);
    open_ = false;
  }

  TraceSink& sink_;
  std::int64_t y0_;
  std::int64_t y1_;
  EngravedCells run_;
  bool open_ = false;
};

class Tracer {
 public:
  Tracer(const MachineUnits& units, TraceSink& sink, TraceSummary& summary)
      : units_(units), sink_(sink), summary_(summary) {}

  std::optional<JobDecodeError> Run(const DecodedJob& job) {
    for (const JobItem& item : job.items) {
      if (!Item(item)) return error_;
    }
    return std::nullopt;
  }

 private:
  bool Item(const JobItem& item) {
    switch (item.kind) {
      case JobItemKind::Command:
        return Command(item);
      case JobItemKind::RasterHeader:
        RasterHeader(item);
        return true;
      case JobItemKind::RasterRecord:
        RasterRecord(item);
        return true;
    }
    return true;
  }

  // On a mismatch this fills `error_`, which Run returns as soon as it sees false.
  bool Arguments(const JobItem& item, std::size_t count) {
    if (item.args.size() == count) return true;
    error_ =
        JobDecodeError{item.offset, "\"" + item.mnemonic + "\" takes " + std::to_string(count) +
                                        " arguments, not " + std::to_string(item.args.size())};
    return false;
  }

  bool Command(const JobItem& item) {
    const std::string& name = item.mnemonic;
    if (name == "PU" || name == "PD") {
      if (!Arguments(item, 2)) return false;
      // The raw arguments are compared, before any scaling, and only for "PU": a "PD" to the same
      // numbers is an ordinary cut.
      if (name == "PU" && item.args[0] == kHomeCoordinate && item.args[1] == kHomeCoordinate) {
        // Going home is no part of the work.
        head_ = {};
        // Both heads jump to the origin without a motion, so the next move is measured from there.
        moving_ = {};
        ++summary_.homes;
        return true;
      }
      // Inside a grade section the absolute moves are in pixels.
      const std::int64_t unit = grade_ ? units_.finePerPixel : units_.finePerCoarse;
      MoveTo({item.args[0] * unit, item.args[1] * unit}, name == "PD");
      return true;
    }
    if (name == "DU" || name == "DD") {
      if (!Arguments(item, 2)) return false;
      // Relative moves are already in fine steps and stay unscaled, in a grade section too.
      MoveTo({head_.x + item.args[0], head_.y + item.args[1]}, name == "DD");
      return true;
    }
    if (name == "PP") {
      if (!Arguments(item, 3)) return false;
      GradeMove(item.args[0], item.args[1], item.args[2]);
      return true;
    }
    if (name == "SP") {
      if (!Arguments(item, 1)) return false;
      pen_ = item.args[0];
      return true;
    }
    // Unlike the drawing commands, a speed with another number of arguments is passed over and the
    // previous one stays in force.
    if ((name == "VS" || name == "CMV") && item.args.size() == 1) {
      (name == "VS" ? speed_ : startSpeed_) = item.args[0];
    }
    if (name == "SCU") grade_ = true;
    if (name == "OV") grade_ = false;
    // Settings, positions and section marks draw nothing.
    return true;
  }

  void MoveTo(TracePoint to, bool laserOn) {
    Stroke stroke;
    stroke.kind = laserOn ? StrokeKind::Cut : StrokeKind::Travel;
    stroke.from = head_;
    stroke.to = to;
    stroke.pen = pen_;
    sink_.OnStroke(stroke);
    ++(laserOn ? summary_.cuts : summary_.travels);
    // Must come after the stroke only by convention of the output order, but distance comes from
    // `moving_`, which may differ from the stroke's start after a raster block.
    Move(to, laserOn ? MotionKind::Cut : MotionKind::Travel, laserOn ? speed_ : 0);
    head_ = to;
  }

  // The head of the estimate follows raster lines too, which the picture's head does not.
  void Move(TracePoint to, MotionKind kind, std::int32_t speed) {
    const double dx = static_cast<double>(to.x - moving_.x);
    const double dy = static_cast<double>(to.y - moving_.y);
    sink_.OnMotion(
        {kind, std::sqrt(dx * dx + dy * dy), speed, kind == MotionKind::Cut ? startSpeed_ : 0});
    moving_ = to;
  }

  void GradeMove(std::int64_t x, std::int64_t y, std::int32_t power) {
    const std::int64_t pixel = units_.finePerPixel;
    const TracePoint to{x * pixel, y * pixel};
    const std::uint8_t grey = GreyOfPower(power);
    ++summary_.gradeMoves;
    Move(to, MotionKind::GradeMove, speed_);
    // Cells can only describe a horizontal run, so a move that changes y goes out as a stroke
    // instead.
    if (to.y != head_.y) {
      Stroke stroke;
      stroke.kind = StrokeKind::Engrave;
      stroke.from = head_;
      stroke.to = to;
      stroke.grey = grey;
      sink_.OnStroke(stroke);
    } else if (to.x > head_.x) {
      // With one-step pixels, going from 10 to 14 burns [11, 15), which leaves out the pixel the
      // head stood on.
      sink_.OnCells({head_.x + pixel, to.x + pixel, to.y, to.y + pixel, grey});
    } else if (to.x < head_.x) {
      // Going back from 14 to 10 burns [10, 14): the target is included and the starting pixel 14
      // is again left out.
      sink_.OnCells({to.x, head_.x, to.y, to.y + pixel, grey});
    } else {
      // Firing without moving still leaves a dot.
      sink_.OnCells({to.x, to.x + pixel, to.y, to.y + pixel, grey});
    }
    head_ = to;
  }

  void RasterHeader(const JobItem& item) {
    const std::int64_t pixel = units_.finePerPixel;
    raster_.x = item.args[kRasterX] * pixel;
    raster_.y = item.args[kRasterY] * pixel;
    raster_.step = item.args[kRasterStep];
    raster_.down = item.args[kRasterTopToBottom] != 0;
    raster_.speed = item.args[kRasterSpeed];
    // Only the estimate's head travels to the block; `head_` stays, so later strokes still start
    // where the last vector or grade move ended.
    Move({raster_.x, raster_.y}, MotionKind::Travel, 0);
  }

  void StepRows(std::int64_t rows) {
    const std::int64_t distance = rows * units_.finePerPixel;
    // y grows upwards, so a block that runs top to bottom subtracts.
    raster_.y += raster_.down ? -distance : distance;
    Move({raster_.x, raster_.y}, MotionKind::Travel, 0);
  }

  void RasterRecord(const JobItem& item) {
    const std::int64_t pixel = units_.finePerPixel;
    const std::int64_t byteWidth = 8 * pixel;
    // The third letter tells the records apart: J steps rows, U moves back, L and R fire a line.
    const char kind = item.mnemonic.size() == 3 ? item.mnemonic[2] : '\0';
    if (kind == 'J') {
      StepRows(item.args[0]);
      return;
    }
    if (kind == 'U') {
      // The count is in bytes of 8 pixels, so 3 moves the head 24 pixels to the left.
      raster_.x -= item.args[0] * byteWidth;
      Move({raster_.x, raster_.y}, MotionKind::Travel, 0);
      return;
    }
    {
      // The enclosing block ends the builder's life before the line is counted and its motion
      // reported, so the sink has all cells of a line before that motion.
      RunBuilder runs(sink_, raster_.y, raster_.y + pixel);
      for (const std::uint8_t byte : item.data) {
        // "BMR" steps before firing and "BML" after it. From x 80 with one-step pixels, the first
        // byte covers 72 to 79 in one case and 80 to 87 in the other.
        if (kind == 'R') raster_.x -= byteWidth;
        for (int bit = 0; bit < 8; ++bit) {
          // 0 is ink.
          if ((byte & (0x80 >> bit)) != 0) continue;
          // Bit 0 is the leftmost pixel in both directions, so the byte 0x7F fires only the first
          // of its 8.
          const std::int64_t x0 = raster_.x + bit * pixel;
          runs.Fire(x0, x0 + pixel);
        }
        if (kind == 'L') raster_.x += byteWidth;
      }
    }
    ++summary_.rasterLines;
    // Blank bytes move the head as well, so the motion spans the whole line and not just its ink.
    Move({raster_.x, raster_.y}, MotionKind::RasterLine, raster_.speed);
    StepRows(raster_.step);
  }

  struct Raster {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t step = 0;
    bool down = false;
    std::int32_t speed = 0;
  };

  const MachineUnits& units_;
  TraceSink& sink_;
  TraceSummary& summary_;
  TracePoint head_;
  TracePoint moving_;  // the head as the estimate follows it
  std::int32_t pen_ = 1;
  std::int32_t speed_ = 0;       // the last "VS"
  std::int32_t startSpeed_ = 0;  // the last "CMV"
  bool grade_ = false;
  Raster raster_;
  JobDecodeError error_;
};

}  // namespace

// Integer division truncates the part taken off: power 50 gives 255 - 127 = 128. The limits keep
// the result within a byte.
std::uint8_t GreyOfPower(std::int32_t power) {
  if (power <= 0) return 255;
  if (power >= 100) return 0;
  return static_cast<std::uint8_t>(255 - power * 255 / 100);
}

std::optional<JobDecodeError> TraceJob(const DecodedJob& job, const MachineUnits& units,
                                       TraceSink& sink, TraceSummary* summary) {
  if (job.error) return job.error;
  // Stands in when the caller wants no counts, so the tracer can count without testing for null.
  TraceSummary local;
  return Tracer(units, sink, summary != nullptr ? *summary : local).Run(job);
}

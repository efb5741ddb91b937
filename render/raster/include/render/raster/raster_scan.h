// Scan engraving: every raster object becomes one block of the data file, "BMN", a 20-byte
// header, its line records and "END;OV;". Lines run back and forth (or all forward, with
// a return record between them), each covering the ink of its own row and of the next one
// plus the run-up; blank rows are summed into skip records.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"
#include "render/page_context.h"
#include "render/raster/line_buffer.h"
#include "render/raster/raster_object.h"
#include "render/raster/raster_output.h"
#include "render/raster/raster_progress.h"
#include "render/raster/raster_rows.h"
#include "render/scale_factors.h"

// The object header, written after the scrambled "BMN", little-endian, not scrambled.
namespace raster_header {
inline constexpr std::size_t kX = 0;
inline constexpr std::size_t kY = 2;
inline constexpr std::size_t kZero = 4;
inline constexpr std::size_t kTopToBottom = 6;
inline constexpr std::size_t kStep = 8;
inline constexpr std::size_t kSpeed = 10;
inline constexpr std::size_t kReserved = 12;  // eight zero bytes
inline constexpr std::size_t kSize = 20;
static_assert(kY == kX + 2 && kZero == kY + 2 && kTopToBottom == kZero + 2);
static_assert(kStep == kTopToBottom + 2 && kSpeed == kStep + 2 && kReserved == kSpeed + 2);
static_assert(kSize == kReserved + 8);
}  // namespace raster_header

// The output rows an object's lines take, in order: every step-th row from the first one,
// or, on the rotary fixture, the rows resampled by the rotary factor.
class RasterRowSequence {
 public:
  static RasterRowSequence Stepped(const RasterObject& object, bool topToBottom, std::int64_t step);
  static RasterRowSequence Rotary(const RasterObject& object, bool topToBottom, std::int64_t step,
                                  double factor);

  std::int64_t count() const { return count_; }
  // Row of line k, 0 <= k < count().
  std::int64_t RowAt(std::int64_t k) const;

 private:
  std::int64_t first_ = 0;
  std::int64_t direction_ = 1;
  std::int64_t step_ = 1;
  std::int64_t count_ = 0;
  std::int64_t span_ = 0;  // rows of the object, for the rotary clamp
  std::optional<double> factor_;
};

// What stays fixed while one object's block is written.
struct RasterScan {
  const PageContext* page;
  RasterObject object;
  LineGeometry geometry;
  RasterRows rows;
  RasterRowSequence sequence;
  Coefficients coefficients;
  std::optional<double> rotaryFactor;
  std::int64_t step;  // RStep, at least 1
  bool negative;
  bool unidirectional;
};

RasterScan RasterScanOf(const PageContext& page, INT k, const Coefficients& coefficients,
                        std::optional<double> rotaryFactor);

// The first row of the object's lines that holds ink (after Negative, when it is on).
std::optional<std::int64_t> FirstInkRow(const RasterScan& scan);

// Carried from line to line of one object. The two buffers hold B bytes each; the records
// go to `output`.
struct RasterScanState {
  std::int64_t skip = 0;  // blank rows since the last line with ink
  bool first = true;
  bool forward = true;
  std::int64_t start = 0;  // S: where the next line starts
  bool inverted = false;   // Negative has inverted a row of this object
  std::int64_t lastInverted = 0;
  BYTE* line = nullptr;
  BYTE* next = nullptr;
  RasterBlockOutput* output = nullptr;
  // `line` already holds pendingRow, built for the coming line.
  bool pending = false;
  std::int64_t pendingRow = 0;
  std::int64_t pendingLead = 0;
  std::int64_t pendingTrail = 0;
};

// "BMN" and the 20-byte header; X comes from the line of `inkRow`. Non-zero on success.
BOOL WriteRasterObjectHeader(const RasterScan& scan, std::int64_t inkRow);

// The records of the line of row r; `next` is the following line's row. 0, or -1 when a
// write of the output fails.
int WriteRasterLine(const RasterScan& scan, RasterScanState& state, std::int64_t r,
                    std::optional<std::int64_t> next, bool last);

// Every line of the object, from two line buffers of the page's heap, into `output`, one
// step of `progress` a line. The header before and the flush and end after are the
// caller's. 0, or -1 when the buffers cannot be had or a write fails.
int WriteRasterObjectLines(const RasterScan& scan, RasterBlockOutput& output,
                           RasterProgress& progress);

// "END;OV;", scrambled. Non-zero on success.
BOOL WriteRasterObjectEnd(const PageContext& page);

// The scan section for every raster object: "PW%d,%d;SP%d;" and one block per object
// that holds ink (an object without ink is left out). The number of objects, or -1 when a
// write or an allocation fails.
int GenerateRasterSection(const PageContext& page);

// The same on the rotary fixture, rows resampled by the rotary factor; -1 as well when
// there is no usable factor.
int GenerateRotaryRasterSection(const PageContext& page);

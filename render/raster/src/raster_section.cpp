/*
 * Writes the raster section of a job: one pen command, then a block for each rectangle that has
 * ink. RasterScanOf gathers what a block needs, FirstInkRow decides whether there is one, and
 * header, lines and end command follow in that order. The lines go through a buffer while the
 * commands go straight to the file, so the buffer has to be flushed in between. A failure returns
 * -1 and leaves in the file what was already written.
 */
#include <algorithm>

#include "numeric/saturating_truncate.h"
#include "platform/heap.h"
#include "render/command_text.h"
#include "render/raster/raster_scan.h"

// Takes the multiples of step inside the object, because the table has no other rows. For rows 5
// to 14 and step 4 that is 8, 12 going down the page and 12, 8 going up.
RasterRowSequence RasterRowSequence::Stepped(const RasterObject& object, bool topToBottom,
                                             std::int64_t step) {
  RasterRowSequence s;
  s.step_ = step;
  s.direction_ = topToBottom ? 1 : -1;
  const std::int64_t top = object.y;
  const std::int64_t bottom = object.y + object.h - 1;
  // The first row moves toward the last one onto a row the table keeps.
  if (topToBottom) {
    s.first_ = FloorDiv(top + step - 1, step) * step;
    // An object too thin to contain a multiple of step gets no lines.
    s.count_ = bottom >= s.first_ ? (bottom - s.first_) / step + 1 : 0;
  } else {
    s.first_ = FloorDiv(bottom, step) * step;
    s.count_ = s.first_ >= top ? (s.first_ - top) / step + 1 : 0;
  }
  return s;
}

// Here step counts output lines, not page rows: the object's height is first stretched by factor.
// 100 rows at factor 1.5 make 150 lines, and step 4 takes 38 of them.
RasterRowSequence RasterRowSequence::Rotary(const RasterObject& object, bool topToBottom,
                                            std::int64_t step, double factor) {
  RasterRowSequence s;
  s.step_ = step;
  s.direction_ = topToBottom ? 1 : -1;
  s.first_ = topToBottom ? object.y : object.y + object.h - 1;
  s.span_ = object.h;
  s.factor_ = factor;
  const std::int64_t lines =
      SaturatingTruncate<std::int64_t>(static_cast<double>(object.h) * factor);
  s.count_ = lines > 0 ? (lines - 1) / step + 1 : 0;
  return s;
}

// Maps line k, which must be below count(), to its page row. With a rotary factor the line
// position is divided back: k = 37 at step 4 and factor 1.5 is 148 / 1.5, so offset 98. A factor
// above the step makes neighbouring lines share a row, so callers must expect repeats.
std::int64_t RasterRowSequence::RowAt(std::int64_t k) const {
  if (!factor_) return first_ + direction_ * k * step_;
  const double t = static_cast<double>(k * step_);
  const std::int64_t offset =
      std::clamp<std::int64_t>(SaturatingTruncate<std::int64_t>(t / *factor_), 0, span_ - 1);
  // The clamp above keeps rounding from leaving the object's rows.
  return first_ + direction_ * offset;
}

RasterScan RasterScanOf(const PageContext& page, INT k, const Coefficients& coefficients,
                        std::optional<double> rotaryFactor) {
  const RasterObject object = RasterObjectOf(page, k);
  // The step is a divisor in the row sequence and the row table, so it is held to at least 1.
  const std::int64_t step = std::max(page.settings.Layer(0).RStep(), 1);
  const bool topToBottom = page.settings.TopToBottom() != 0;
  // Without the rotary fixture the table keeps only the rows the lines take.
  const std::int64_t rowsPerEntry = rotaryFactor ? 1 : step;
  return RasterScan{
      &page,
      object,
      LineGeometryOf(page, object),
      RasterRows(*page.pdev, rowsPerEntry),
      rotaryFactor ? RasterRowSequence::Rotary(object, topToBottom, step, *rotaryFactor)
                   : RasterRowSequence::Stepped(object, topToBottom, step),
      coefficients,
      rotaryFactor,
      step,
      page.settings.Negative() != 0,
      page.settings.Unidirectional() != 0,
  };
}

// Leaves the pixels as it found them: under Negative each row is inverted for the test and
// inverted back before the result is used, since the header and line passes start from the stored
// state.
std::optional<std::int64_t> FirstInkRow(const RasterScan& scan) {
  const LineGeometry& g = scan.geometry;
  for (std::int64_t k = 0; k < scan.sequence.count(); ++k) {
    const std::int64_t r = scan.sequence.RowAt(k);
    if (scan.negative) scan.rows.Invert(r, g.x, g.w);
    const bool white = scan.rows.IsWhite(r, g.x, g.w);
    if (scan.negative) scan.rows.Invert(r, g.x, g.w);
    if (!white) return r;
  }
  return std::nullopt;
}

BOOL WriteRasterObjectEnd(const PageContext& page) {
  return WriteCommand(page.pdev->DataFile, kCutStartChars, Scramble::Yes, "END;OV;");
}

namespace {

// Only an estimate for the bar. Without a factor it rounds height / step up, which can be one more
// than the sequence yields: rows 1 to 10 at step 4 count as 3, but only 4 and 8 are taken.
std::int64_t ProgressLines(const PageContext& page, const Coefficients& coefficients,
                           std::optional<double> rotaryFactor) {
  std::int64_t total = 0;
  for (INT k = 0; k < page.pdev->RasterRectCount; ++k) {
    const RasterScan scan = RasterScanOf(page, k, coefficients, rotaryFactor);
    if (rotaryFactor) {
      total += scan.sequence.count();
    } else if (scan.object.h > 0) {
      total += (scan.object.h + scan.step - 1) / scan.step;
    }
  }
  return total;
}

// Owns the current and the next line's buffer. WriteRasterLine swaps the pointers in its state,
// not the ones here, so each buffer is still freed once.
class LineBuffers {
 public:
  LineBuffers(HANDLE heap, std::int64_t bytes) : heap_(heap) {
    const SIZE_T size = static_cast<SIZE_T>(std::max<std::int64_t>(bytes, 1));
    line_ = static_cast<BYTE*>(HeapAlloc(heap, 0, size));
    next_ = static_cast<BYTE*>(HeapAlloc(heap, 0, size));
  }
  ~LineBuffers() {
    if (line_ != nullptr) HeapFree(heap_, 0, line_);
    if (next_ != nullptr) HeapFree(heap_, 0, next_);
  }
  LineBuffers(const LineBuffers&) = delete;
  LineBuffers& operator=(const LineBuffers&) = delete;

  bool ok() const { return line_ != nullptr && next_ != nullptr; }
  BYTE* line() const { return line_; }
  BYTE* next() const { return next_; }

 private:
  HANDLE heap_;
  BYTE* line_ = nullptr;
  BYTE* next_ = nullptr;
};

// One object's block. 0 when written (or left out for want of ink), -1 on failure.
int WriteRasterObject(const RasterScan& scan, RasterProgress& progress) {
  const std::optional<std::int64_t> inkRow = FirstInkRow(scan);
  // The skipped lines still count as progress, because the total includes them.
  if (!inkRow) {
    // Nothing to engrave: a block would only move the head.
    for (std::int64_t k = 0; k < scan.sequence.count(); ++k) progress.Advance();
    return 0;
  }
  // Tested before the header, so an object that is too wide leaves nothing of its block in the
  // file.
  if (scan.geometry.bytes > kMaxLineBytes) return -1;
  if (WriteRasterObjectHeader(scan, *inkRow) == FALSE) return -1;
  {
    // The output refers to the sink, so the sink is declared first and outlives it. Destroying the
    // output only frees its buffer; unflushed bytes would be lost.
    FileRasterSink file(scan.page->pdev->DataFile);
    RasterBlockOutput output(scan.page->pdev->Heap, file);
    if (WriteRasterObjectLines(scan, output, progress) != 0) return -1;
    // The lines stand in the file before the block's end does.
    if (!output.Flush()) return -1;
  }
  return WriteRasterObjectEnd(*scan.page) != FALSE ? 0 : -1;
}

int WriteRasterSection(const PageContext& page, std::optional<double> rotaryFactor) {
  const std::optional<Coefficients> coefficients = CoefficientsOf(page.settings);
  if (!coefficients) return -1;
  RasterProgress progress(page, ProgressLines(page, *coefficients, rotaryFactor));
  if (WriteCommand(page.pdev->DataFile, kRasterPenChars, Scramble::No, "PW%d,%d;SP%d;",
                   page.settings.Layer(0).RPower(), 1, 1) == FALSE) {
    return -1;
  }
  for (INT k = 0; k < page.pdev->RasterRectCount; ++k) {
    const RasterScan scan = RasterScanOf(page, k, *coefficients, rotaryFactor);
    if (WriteRasterObject(scan, progress) != 0) return -1;
  }
  // Counts all rectangles, including those left out for want of ink.
  return page.pdev->RasterRectCount;
}

}  // namespace

int WriteRasterObjectLines(const RasterScan& scan, RasterBlockOutput& output,
                           RasterProgress& progress) {
  const LineBuffers buffers(scan.page->pdev->Heap, scan.geometry.bytes);
  if (!buffers.ok()) return -1;
  // One state serves the whole object: it carries the direction, the head position and the skipped
  // rows from line to line.
  RasterScanState state;
  state.line = buffers.line();
  state.next = buffers.next();
  state.output = &output;
  const std::int64_t lines = scan.sequence.count();
  for (std::int64_t k = 0; k < lines; ++k) {
    const bool last = k + 1 == lines;
    // A line needs the following row, since that row's ink helps decide where the head stops.
    const std::optional<std::int64_t> next =
        last ? std::nullopt : std::optional(scan.sequence.RowAt(k + 1));
    if (WriteRasterLine(scan, state, scan.sequence.RowAt(k), next, last) != 0) return -1;
    progress.Advance();
  }
  return 0;
}

int GenerateRasterSection(const PageContext& page) {
  return WriteRasterSection(page, std::nullopt);
}

int GenerateRotaryRasterSection(const PageContext& page) {
  const std::optional<double> factor = RotaryFactorOf(page);
  // Without a factor nothing is written, not even the pen command.
  if (!factor) return -1;
  return WriteRasterSection(page, factor);
}

#include <algorithm>
#include <cstring>
#include <limits>

#include "heap_array.h"
#include "render/command_text.h"
#include "render/raster/bit_runs.h"
#include "render/raster/byte_image.h"
#include "render/raster/grade.h"
#include "render/raster/raster_object.h"
#include "render/raster/raster_progress.h"
#include "render/raster/raster_rows.h"

BOOL WriteGradeStart(const PageContext& page) {
  return WriteCommand(page.pdev->DataFile, kGradeStartChars, Scramble::Yes, "SCU;VS%d;",
                      page.settings.Layer(0).GSpeed());
}

BOOL WriteGradeEnd(const PageContext& page) {
  return WriteCommand(page.pdev->DataFile, kShortCommandChars, Scramble::Yes, "OV;");
}

namespace {

int CommandValue(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

struct GradeJob {
  const PageContext& page;
  RasterRows rows;
  OutputExtents extents;
  GradePowerTable power;
  int levels;
  int gradient;
  std::int64_t step;
  bool negative;
  bool mirror;
};

class GradeLineWriter {
 public:
  GradeLineWriter(const GradeJob& job, std::int64_t pageRow)
      : job_(job), y_(CommandValue(job.extents.y - pageRow)) {}

  bool Move(std::int64_t p) {
    return WriteCommand(job_.page.pdev->DataFile, kMoveCommandChars, Scramble::Yes, "PU%d,%d;",
                        X(p), y_) != FALSE;
  }
  bool Engrave(std::int64_t p, BYTE level) {
    return WriteCommand(job_.page.pdev->DataFile, kMoveCommandChars, Scramble::Yes, "PP%d,%d,%d;",
                        X(p), y_, job_.power.power[level]) != FALSE;
  }
  // Ends the run of `level` at pixel p.
  bool EndRun(std::int64_t p, BYTE level) { return level == 0xFF ? Move(p) : Engrave(p, level); }

 private:
  int X(std::int64_t p) const { return CommandValue(job_.mirror ? job_.extents.x - p : p); }

  const GradeJob& job_;
  int y_;
};

// One scan line: each run of equal level ends with one command at its last pixel.
bool WriteGradeLine(const GradeJob& job, const BYTE* levels, std::int64_t x, std::int64_t w,
                    std::int64_t pageRow, bool leftToRight) {
  GradeLineWriter out(job, pageRow);
  const std::int64_t last = w - 1;
  const std::int64_t begin = leftToRight ? 0 : last;
  const std::int64_t stepBy = leftToRight ? 1 : -1;
  BYTE v = levels[begin];
  if (v != 0xFF && !out.Move(x + begin)) return false;
  for (std::int64_t j = begin + stepBy; j >= 0 && j <= last; j += stepBy) {
    if (levels[j] == v) continue;
    if (!out.EndRun(x + j - stepBy, v)) return false;
    v = levels[j];
  }
  const std::int64_t end = leftToRight ? last : 0;
  return v == 0xFF || out.Engrave(x + end, v);
}

bool WriteGradeObject(const GradeJob& job, const RasterObject& object, RasterProgress& progress) {
  const std::int64_t w = object.w;
  const std::int64_t h = object.h;
  if (w <= 0 || h <= 0) return true;
  if (w > std::numeric_limits<std::int32_t>::max() ||
      h > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  HANDLE heap = job.page.pdev->Heap;
  HeapArray<BYTE> levels(heap, w * h);
  HeapArray<BYTE> edges(heap, w * h);
  HeapArray<BYTE> rowBits(heap, (w + 7) / 8);
  if (levels.get() == nullptr || edges.get() == nullptr || rowBits.get() == nullptr) return false;

  // The level image holds the object's pixels alone: the white margin around it only ever
  // received slope paint that no scan line reads, and the edge marks treat the outside as
  // white.
  std::memset(levels.get(), 0xFF, static_cast<std::size_t>(w * h));
  for (std::int64_t i = 0; i < h; ++i) {
    const std::int64_t r = object.y + i;
    if (job.negative) job.rows.Invert(r, object.x, w);
    std::memset(rowBits.get(), 0xFF, static_cast<std::size_t>((w + 7) / 8));
    const BYTE* row = job.rows.Row(r);
    const StoredRun run = job.rows.Clip(object.x, w);
    if (row != nullptr && run.n > 0) {
      const std::int64_t at = run.x - object.x;
      CopyBitRun(rowBits.get() + at / 8, static_cast<int>(at % 8), row, run.x, run.n);
    }
    ExpandBitsToBytes(levels.get() + i * w, rowBits.get(), w);
  }
  rowBits.Free();
  MarkEdges(levels.get(), w, h, ImageArea{0, 0, h, w}, edges.get());
  if (!PaintGradeLevels(heap, levels.get(), edges.get(), w, h, job.gradient, job.levels)) {
    return false;
  }
  edges.Free();

  bool leftToRight = true;
  const std::int64_t first = FloorDiv(object.y + job.step - 1, job.step) * job.step;
  for (std::int64_t yr = first; yr <= object.y + h - 1; yr += job.step) {
    if (!WriteGradeLine(job, levels.get() + (yr - object.y) * w, object.x, w, yr, leftToRight)) {
      return false;
    }
    leftToRight = !leftToRight;
    progress.Advance();
  }
  return true;
}

}  // namespace

int GenerateGradeSection(const PageContext& page) {
  const ConstSettingsView& settings = page.settings;
  const ConstPenLayerView layer = settings.Layer(0);
  const std::int64_t step = std::max(layer.GStep(), 1);
  std::int64_t lines = 0;
  for (INT k = 0; k < page.pdev->RasterRectCount; ++k) {
    const RasterObject object = RasterObjectOf(page, k);
    if (object.h > 0) lines += (object.h + step - 1) / step;
  }
  RasterProgress progress(page, lines);
  if (WriteGradeStart(page) == FALSE) return -1;

  const int levels = GradeLevelsOf(settings.GradeLevel());
  const GradeJob job{page,
                     RasterRows(*page.pdev, 1),
                     OutputExtentsOf(page),
                     GradePowerTableOf(layer.GPower(), settings.GradeTopDepth(), levels),
                     levels,
                     GradeGradientOf(settings.GradeGradient(), levels),
                     step,
                     settings.Negative() != 0,
                     settings.Mirror() != 0};
  for (INT k = 0; k < page.pdev->RasterRectCount; ++k) {
    if (!WriteGradeObject(job, RasterObjectOf(page, k), progress)) {
      WriteGradeEnd(page);
      return -1;
    }
  }
  return WriteGradeEnd(page) != FALSE ? page.pdev->RasterRectCount : -1;
}

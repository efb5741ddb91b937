#include "render/raster/line_buffer.h"

#include <algorithm>
#include <cstring>

#include "render/raster/bit_runs.h"

namespace {

constexpr std::uint64_t kWhiteWord = ~std::uint64_t{0};

bool WhiteWordAt(const BYTE* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w == kWhiteWord;
}

}  // namespace

LineGeometry LineGeometryOf(const PageContext& page, const RasterObject& object) {
  const OemPdev& pdev = *page.pdev;
  // Both come from the settings as magnitudes; a negative one would start lines before
  // the buffer.
  const std::int64_t extension = std::max(pdev.ExtensionPixels, 0);
  const std::int64_t offset = std::max(pdev.OffsetPixels, 0);
  LineGeometry g{};
  g.extension = extension;
  g.offset = offset;
  g.x = object.x;
  g.w = object.w;
  g.e = extension / 8;
  g.o = offset / 8;
  g.ob = offset % 8;
  g.bytes = (offset + 2 * extension + object.w + 7) / 8;
  const bool unidirectional = page.settings.Unidirectional() != 0;
  // A negative offset shifts the forward lines, a positive one the backward lines; with
  // every line forward, a positive offset shifts none.
  g.forwardShifted = pdev.OffsetPositive == 0;
  g.backwardShifted = pdev.OffsetPositive == 1 && !unidirectional;
  g.p = g.forwardShifted ? g.e + g.o : g.e;
  g.mirror = page.settings.Mirror() != 0;
  return g;
}

void BuildLine(BYTE* line, const LineGeometry& g, const RasterRows& rows, std::int64_t r,
               bool shifted) {
  std::memset(line, 0xFF, static_cast<std::size_t>(g.bytes));
  const BYTE* row = rows.Row(r);
  if (row == nullptr) return;
  const StoredRun run = rows.Clip(g.x, g.w);
  if (run.n == 0) return;
  const std::int64_t base = shifted ? 8 * (g.o + g.e) + g.ob : 8 * g.e;
  if (g.mirror) {
    // The object's last pixel comes first.
    const std::int64_t start = base + (g.x + g.w - (run.x + run.n));
    CopyBitRunReversed(line + start / 8, static_cast<int>(start % 8), row, run.x, run.n);
  } else {
    const std::int64_t start = base + (run.x - g.x);
    CopyBitRun(line + start / 8, static_cast<int>(start % 8), row, run.x, run.n);
  }
}

std::int64_t LeadOf(const BYTE* line, std::int64_t bytes) {
  std::int64_t i = 0;
  while (i + 8 <= bytes && WhiteWordAt(line + i)) i += 8;
  while (i < bytes && line[i] == 0xFF) ++i;
  return i;
}

std::int64_t TrailOf(const BYTE* line, std::int64_t bytes) {
  std::int64_t end = bytes;
  while (end >= 8 && WhiteWordAt(line + end - 8)) end -= 8;
  while (end > 0 && line[end - 1] == 0xFF) --end;
  return end;
}

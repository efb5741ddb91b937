/*
 * Gives access to page rows through the page's row table, which may keep only every
 * rowsPerEntry-th row. Row finds the stored bits and Clip limits a run to the pixels a row holds;
 * IsWhite and Invert combine the two. A row that is not stored counts as white, and Invert leaves
 * it so.
 */
#include "render/raster/raster_rows.h"

#include <algorithm>

#include "render/raster/bit_runs.h"

RasterRows::RasterRows(const OemPdev& pdev, std::int64_t rowsPerEntry)
    : table_(pdev.RowTable), rowsPerEntry_(std::max<std::int64_t>(rowsPerEntry, 1)) {
  // The count may never exceed the capacity, but neither is trusted beyond the other.
  entries_ = std::max(0, std::min(pdev.RowCount, pdev.RowCapacity));
  if (table_ == nullptr) entries_ = 0;
  // A row holds RowBytes bytes, so no run may reach past them either.
  pixels_ = std::max<std::int64_t>(
      0, std::min<std::int64_t>(pdev.RowPixels, std::int64_t{std::max(pdev.RowBytes, 0)} * 8));
}

BYTE* RasterRows::Row(std::int64_t r) const {
  // With 4 rows per entry, row 8 is entry 2, while row 9 has no entry.
  if (r < 0 || r % rowsPerEntry_ != 0) return nullptr;
  const std::int64_t entry = r / rowsPerEntry_;
  if (entry >= entries_) return nullptr;
  const RowEntry& e = table_[entry];
  return e.used != 0 ? e.bits : nullptr;
}

StoredRun RasterRows::Clip(std::int64_t x, std::int64_t w) const {
  // For x = -5, w = 20 and 100 stored pixels the run is 0 to 14, 15 pixels long.
  const std::int64_t begin = std::max<std::int64_t>(x, 0);
  const std::int64_t end = std::min(x + std::max<std::int64_t>(w, 0), pixels_);
  if (end <= begin) return {};
  return {static_cast<int>(begin), static_cast<int>(end - begin)};
}

bool RasterRows::IsWhite(std::int64_t r, std::int64_t x, std::int64_t w) const {
  const BYTE* row = Row(r);
  if (row == nullptr) return true;
  const StoredRun run = Clip(x, w);
  return IsWhiteRun(row, run.x, run.n);
}

void RasterRows::Invert(std::int64_t r, std::int64_t x, std::int64_t w) const {
  BYTE* row = Row(r);
  if (row == nullptr) return;
  const StoredRun run = Clip(x, w);
  InvertBitRun(row, run.x, run.n);
}

// The page's stored rows as the raster generators read them: output row r of the page, on
// the output grid. A row the table does not hold (before the page, beyond the rows stored,
// an entry without bits) reads white, and so does every pixel outside [0, RowPixels): the
// padding of a stored row is not part of the page.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/oem_pdev.h"

// The part of a run [x, x + w) that a stored row holds; n is 0 when none of it is.
struct StoredRun {
  int x = 0;
  int n = 0;
};

class RasterRows {
 public:
  // rowsPerEntry: RStep when the table keeps every RStep-th row, 1 when it keeps them all.
  RasterRows(const OemPdev& pdev, std::int64_t rowsPerEntry);

  // The bits of output row r, or null when the table holds none for it. With stepped
  // rows only multiples of the step are stored.
  BYTE* Row(std::int64_t r) const;

  StoredRun Clip(std::int64_t x, std::int64_t w) const;

  // True when no pixel of [x, x + w) in row r is ink.
  bool IsWhite(std::int64_t r, std::int64_t x, std::int64_t w) const;

  // Inverts the stored part of [x, x + w) in row r, in place.
  void Invert(std::int64_t r, std::int64_t x, std::int64_t w) const;

 private:
  const RowEntry* table_;
  std::int64_t entries_;
  std::int64_t rowsPerEntry_;
  std::int64_t pixels_;
};

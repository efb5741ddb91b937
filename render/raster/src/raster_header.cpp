/*
 * Writes the header that opens one raster object's block: the BMN command, then a fixed-size
 * record of 16-bit fields. X comes from where the ink starts in the line built for the caller's
 * ink row, Y from the first row of the scan. The row is only borrowed: its inversion is undone
 * before anything is written, because the line pass inverts the same row again.
 */
#include <algorithm>
#include <bit>

#include "numeric/saturating_truncate.h"
#include "platform/heap.h"
#include "render/command_text.h"
#include "render/raster/raster_scan.h"

namespace {

// Each field keeps the low 16 bits of its value.
void PutField(BYTE* header, std::size_t offset, std::int64_t value) {
  // Going through unsigned gives a negative value its two's complement bytes: -2 is stored as FE
  // FF, and 300 as 2C 01.
  const auto bits = static_cast<std::uint64_t>(value);
  header[offset] = static_cast<BYTE>(bits & 0xFF);
  header[offset + 1] = static_cast<BYTE>((bits >> 8) & 0xFF);
}

}  // namespace

BOOL WriteRasterObjectHeader(const RasterScan& scan, std::int64_t inkRow) {
  const PageContext& page = *scan.page;
  const LineGeometry& g = scan.geometry;
  BYTE* line = static_cast<BYTE*>(
      HeapAlloc(page.pdev->Heap, 0, static_cast<SIZE_T>(std::max<std::int64_t>(g.bytes, 1))));
  if (line == nullptr) return FALSE;
  // The header sees the row as the lines will: inverted when Negative is on.
  if (scan.negative) scan.rows.Invert(inkRow, g.x, g.w);
  BuildLine(line, g, scan.rows, inkRow, g.forwardShifted);
  if (scan.negative) scan.rows.Invert(inkRow, g.x, g.w);
  const std::int64_t m = LeadOf(line, g.bytes);
  // The byte after the first ink byte; past the buffer it reads white.
  const BYTE after = m + 1 < g.bytes ? line[m + 1] : BYTE{0xFF};
  HeapFree(page.pdev->Heap, 0, line);
  // The white bits at the front of that byte, 0 to 8: C0 gives 2, FF gives 8.
  const std::int64_t u = std::countl_one(after);

  const double cx = scan.coefficients.x;
  const double cy = scan.coefficients.y;
  const OutputExtents extents = OutputExtentsOf(page);
  const double runUp = static_cast<double>(2 * g.extension);
  // The division is done in integers, so an offset of 5 gives 2 or 7.
  const double xo =
      static_cast<double>(page.pdev->OffsetPositive == 1 ? g.offset / 2 : (3 * g.offset) / 2);
  const std::int64_t x = scan.object.x;
  const double inkX = g.mirror ? static_cast<double>(extents.x) -
                                     static_cast<double>(x + scan.object.w - 1 - 8 * m - u) * cx -
                                     runUp - xo
                               : static_cast<double>(x + 8 * m + u) * cx - runUp - xo;
  // Y belongs to the scan's first row even when that row is blank: the lines carry the blank rows
  // before the ink in skip records.
  const double firstRow = static_cast<double>(scan.sequence.RowAt(0));
  double y = static_cast<double>(extents.y) - firstRow * cy;
  if (scan.rotaryFactor) y *= *scan.rotaryFactor;

  BYTE header[raster_header::kSize] = {};
  PutField(header, raster_header::kX, SaturatingTruncate<std::int64_t>(inkX));
  PutField(header, raster_header::kY, SaturatingTruncate<std::int64_t>(y));
  PutField(header, raster_header::kZero, 0);
  PutField(header, raster_header::kTopToBottom, page.settings.TopToBottom() != 0 ? 1 : 0);
  PutField(header, raster_header::kStep, scan.step);  // the step the lines use
  PutField(header, raster_header::kSpeed, page.settings.Layer(0).RSpeed());
  if (WriteCommand(page.pdev->DataFile, kShortCommandChars, Scramble::Yes, "BMN") == FALSE) {
    return FALSE;
  }
  return WriteJobBytes(page.pdev->DataFile, header, raster_header::kSize);
}

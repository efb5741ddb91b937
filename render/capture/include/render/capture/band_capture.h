// Keeping the rendered bands: the core renders each page into 1-bit bands (0 ink, 1 white,
// most significant bit first, rows padded to 32-bit words) and hands each one over when it
// is done. The rows go into the page's row table on the output grid, which is the page
// grid, or twice as fine both ways when NativeResolution is clear. BandTop follows the bands
// so that the drawing hooks can turn band coordinates into page coordinates.
#pragma once

#include "platform/ddi.h"
#include "render/page_context.h"

struct BandImage {
  const BYTE* bits;  // the band's first row first; may be null for a blank band
  LONG width;        // page pixels
  LONG height;       // page rows
  bool blank;        // nothing was drawn into it
};

// Computes the row table's capacity (the page's output rows, or every RStep-th of them,
// plus 5 spare entries) into ProgressTotal, and the progress step from it.
void SizeRowTable(const PageContext& page);

// Raster extension and offset in output pixels, the zeroed row table of ProgressTotal
// entries, no raster rectangles yet, band capture on. False when the table cannot be had.
bool StartRowTable(const PageContext& page);

// Stores every output row of the band, or every output row whose page index is a multiple
// of RStep. Rows beyond the table's capacity are not stored. A row that cannot be allocated
// ends the band's storing and marks the page (OutOfMemory): it makes no job.
void StoreAllRows(const PageContext& page, const BandImage& band);
void StoreSteppedRows(const PageContext& page, const BandImage& band);

// Output pixels 2i and 2i + 1 take source pixel i for i < width; the target (2 * width
// bits, rounded up to whole bytes) must be zeroed, and its bits beyond 2 * width stay 0.
void DoubleRowBits(const BYTE* source, INT width, BYTE* target);

// One finished band: stores its rows when band capture is on (only biWidth and biHeight of
// the header and bBlankBand of the parameters are looked at), then moves BandTop past it.
// The band itself goes back to the core unchanged.
void ImageProcessing(const PageContext& page, const BYTE* bits, const BITMAPINFOHEADER* header,
                     const IPPARAMS* params);

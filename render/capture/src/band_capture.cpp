/*
 * Turns the core's finished bands into the page's table of output rows, from top to bottom.
 * SizeRowTable must run before StartRowTable, which allocates as many entries as ProgressTotal
 * says. ImageProcessing then takes one band at a time, fixes the row size at the first, and lets
 * StoreAllRows or StoreSteppedRows choose the rows that StoreRow appends. RowCount is the next
 * free entry and BandTop the page row of the current band, so bands must arrive in page order.
 */
#include "render/capture/band_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "page_pixels.h"
#include "platform/heap.h"
#include "progress_step.h"
#include "render/capture/raster_rects.h"
#include "render/page_lists.h"

namespace {

bool InModels(std::int32_t model, std::initializer_list<std::int32_t> models) {
  return std::find(models.begin(), models.end(), model) != models.end();
}

bool HighResolutionModel(std::int32_t model) {
  return InModels(model, {24, 25, 27, 28, 29, 30});
}

// Rotary and stamp output need every row; plain engraving in AUTO or RAST only every
// RStep-th.
bool KeepsSteppedRows(const ConstSettingsView& settings) {
  const std::int32_t mode = settings.Layer(0).ModeValue();
  return (mode == 0 || mode == 1) && settings.RotaryEnabled() == 0 && settings.StampOutput() == 0;
}

// Mode 3 fails this test and KeepsSteppedRows alike, so such a page stores no rows.
bool KeepsAllRows(const ConstSettingsView& settings) {
  const std::int32_t mode = settings.Layer(0).ModeValue();
  return mode == 2 || ((mode == 0 || mode == 1) && !KeepsSteppedRows(settings));
}

// A step below 1 would never reach the next row; it is taken as 1.
std::int64_t RowStep(const ConstSettingsView& settings) {
  return std::max<std::int32_t>(settings.Layer(0).RStep(), 1);
}

std::int64_t OutputScale(const OemPdev& pdev) {
  return pdev.NativeResolution != 0 ? 1 : 2;
}

// Width 33 needs two 32-bit words, so 8 bytes.
std::size_t SourceRowBytes(LONG width) {
  return static_cast<std::size_t>((std::int64_t{width} + 31) / 32) * 4;
}

// Stores the output row served by band row `sourceRow`; false when the band must stop
// (the table is full, or a row cannot be allocated: then the page has lost it).
bool StoreRow(const PageContext& page, const BandImage& band, std::int64_t sourceRow) {
  OemPdev* pdev = page.pdev;
  // A full table or a row size of 0 ends the band without marking the page; only a failed
  // allocation sets OutOfMemory.
  if (pdev->RowTable == nullptr || pdev->RowCount >= pdev->RowCapacity || pdev->RowBytes <= 0) {
    return false;
  }
  const auto lost = [pdev] {
    pdev->OutOfMemory = 1;
    return false;
  };
  RowEntry& entry = pdev->RowTable[pdev->RowCount];
  const std::size_t rowBytes = static_cast<std::size_t>(pdev->RowBytes);
  const bool blank = band.blank || band.bits == nullptr;
  if (!blank) {
    // Zeroed because DoubleRowBits requires it and the copy may be shorter than the row.
    auto* bits = static_cast<BYTE*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, rowBytes));
    if (bits == nullptr) return lost();
    const std::size_t stride = SourceRowBytes(band.width);
    const BYTE* source = band.bits + static_cast<std::size_t>(sourceRow) * stride;
    if (pdev->NativeResolution != 0) {
      // RowBytes comes from the first band; the smaller size keeps a band of another width from
      // overrunning either buffer.
      std::memcpy(bits, source, std::min(stride, rowBytes));
    } else {
      DoubleRowBits(source, std::min<INT>(band.width, pdev->RowPixels / 2), bits);
    }
    entry = {1, bits};
  } else if (page.settings.UnionObjects() != 0) {
    // A merged raster object spanning empty bands still finds a row for every line.
    auto* bits = static_cast<BYTE*>(HeapAlloc(pdev->Heap, 0, rowBytes));
    if (bits == nullptr) return lost();
    // All bits 1 is a white row.
    std::memset(bits, 0xFF, rowBytes);
    entry = {1, bits};
  }
  // A blank row without UnionObjects keeps its zeroed entry but is still counted, so that the rows
  // after it keep their place in the table.
  pdev->RowCount += 1;
  CountProgress(page, pdev->RowCount);
  return true;
}

// Zero or negative sizes store nothing.
bool UsableBand(const BandImage& band) {
  return band.width > 0 && band.height > 0;
}

}  // namespace

void SizeRowTable(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  const std::int32_t model = page.settings.ModelIndex();
  const std::int64_t quality = page.devmode->dmPrintQuality;
  const std::int64_t across =
      InModels(model, {13, 25, 29}) ? page.devmode->dmPaperLength : page.devmode->dmPaperWidth;
  // Paper sizes are tenths of a millimetre, 254 to the inch: 4000 at 1000 dpi and scale 1 gives
  // 15748 rows. With RStep 3 that leaves 5250, and 5255 entries with the spare ones.
  // NativeResolution must already be set, as it decides the scale.
  const std::int64_t rows = std::max<std::int64_t>(OutputScale(*pdev) * quality * across / 254, 0);
  const std::int64_t kept = KeepsAllRows(page.settings)
                                ? rows
                                : (rows + RowStep(page.settings) - 1) / RowStep(page.settings);
  pdev->ProgressTotal = SaturateToInt(kept + 5);
  pdev->ProgressStep = pdev->ProgressTotal / 100;
  pdev->NextProgressAt = pdev->ProgressStep;
}

bool StartRowTable(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  const std::int32_t model = page.settings.ModelIndex();
  const INT extension = HighResolutionModel(model) ? 20 : model == 26 ? 10 : 40;
  pdev->ExtensionPixels = page.settings.RastExtension() * extension;
  const std::int32_t offset = page.settings.RastOffset();
  const INT grid = HighResolutionModel(model) ? 2 : model == 26 ? 4 : 1;
  // Size and sign are kept apart: an offset of -3 on model 26 becomes 12 pixels with
  // OffsetPositive 0.
  pdev->OffsetPixels = std::abs(offset) * grid;
  pdev->OffsetPositive = offset >= 0 ? 1 : 0;

  FreeRowTable(pdev);
  const std::size_t capacity = static_cast<std::size_t>(std::max(pdev->ProgressTotal, 0));
  auto* table = static_cast<RowEntry*>(
      capacity == 0 ? nullptr
                    : HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, capacity * sizeof(RowEntry)));
  if (table == nullptr) return false;
  pdev->RowTable = table;
  pdev->RowCapacity = static_cast<INT>(capacity);
  pdev->RowCount = 0;

  FreeRasterRects(pdev);
  pdev->RasterActive = 1;
  // Makes the next ImageProcessing call work out the row size.
  pdev->FirstBand = 1;
  return true;
}

void StoreAllRows(const PageContext& page, const BandImage& band) {
  if (!UsableBand(band)) return;
  const std::int64_t scale = OutputScale(*page.pdev);
  const std::int64_t rows = scale * band.height;
  for (std::int64_t i = 0; i < rows; ++i) {
    // At scale 2, output rows 0 and 1 both come from band row 0.
    if (!StoreRow(page, band, i / scale)) return;
  }
}

void StoreSteppedRows(const PageContext& page, const BandImage& band) {
  if (!UsableBand(band)) return;
  const std::int64_t scale = OutputScale(*page.pdev);
  const std::int64_t step = RowStep(page.settings);
  const std::int64_t start = scale * page.pdev->BandTop;
  const std::int64_t end = start + scale * band.height;
  // The first output row of the band whose page index is a multiple of the step.
  std::int64_t row = start >= 0 ? (start + step - 1) / step * step : -(-start / step * step);
  // Steps are counted from the page's top, not the band's, so the spacing holds across bands. At
  // scale 1 with BandTop 100 and step 3 the first row is 102, taken from band row 2, then 105.
  for (; row < end; row += step) {
    if (!StoreRow(page, band, (row - start) / scale)) return;
  }
}

void ImageProcessing(const PageContext& page, const BYTE* bits, const BITMAPINFOHEADER* header,
                     const IPPARAMS* params) {
  if (header == nullptr) return;
  OemPdev* pdev = page.pdev;
  const BandImage band = {bits, header->biWidth, header->biHeight,
                          params != nullptr && params->bBlankBand != FALSE};
  if (pdev->RasterActive != 0) {
    if (pdev->FirstBand != 0) {
      const std::int64_t pixels = std::max<std::int64_t>(header->biWidth, 0) * OutputScale(*pdev);
      const std::int64_t bytes = (pixels + 31) / 32 * 4;
      // A row too wide for INT gets size 0, which StoreRow refuses. Otherwise, 100 page pixels at
      // scale 2 make 200 output pixels and 28 bytes.
      const bool fits = bytes <= std::numeric_limits<INT>::max();
      pdev->RowPixels = fits ? static_cast<INT>(pixels) : 0;
      pdev->RowBytes = fits ? static_cast<INT>(bytes) : 0;
      pdev->RowCount = 0;
      pdev->FirstBand = 0;
    }
    const std::int32_t mode = page.settings.Layer(0).ModeValue();
    if (KeepsSteppedRows(page.settings)) {
      StoreSteppedRows(page, band);
    } else if (mode >= 0 && mode <= 2) {
      StoreAllRows(page, band);
    }
  }
  // Moved only after storing, because StoreSteppedRows reads it as this band's top. It also moves
  // with band capture off, since the stroke hooks need it on vector pages.
  if (band.height > 0) pdev->BandTop = SaturateToInt(std::int64_t{pdev->BandTop} + band.height);
}

#include <algorithm>
#include <cstring>
#include <limits>

#include "heap_array.h"
#include "platform/file.h"
#include "render/command_text.h"
#include "render/raster/bit_runs.h"
#include "render/raster/byte_image.h"
#include "render/raster/raster_object.h"
#include "render/raster/raster_rows.h"
#include "render/raster/stamp.h"
#include "settings/settings_fields.h"

namespace {

// Bytes of a bitmap row of `pixels` pixels: whole 32-bit words.
std::int64_t BitmapRowBytes(std::int64_t pixels) {
  return (pixels + 31) / 32 * 4;
}

struct StampObject {
  const PageContext& page;
  RasterRows rows;
  RasterObject object;
  bool negative;
};

// The object's page row r as 1-bit pixels from bit 0 of `out`, inverted in place first
// when Negative is on; pixels the row does not hold are white. Only the bytes of the
// object's pixels are written.
void CopyObjectRow(const StampObject& s, std::int64_t r, BYTE* out) {
  if (s.negative) s.rows.Invert(r, s.object.x, s.object.w);
  std::memset(out, 0xFF, static_cast<std::size_t>((s.object.w + 7) / 8));
  const BYTE* row = s.rows.Row(r);
  const StoredRun run = s.rows.Clip(s.object.x, s.object.w);
  if (row == nullptr || run.n == 0) return;
  const std::int64_t at = run.x - s.object.x;
  CopyBitRun(out + at / 8, static_cast<int>(at % 8), row, run.x, run.n);
}

// S = 0: the object's rows as they are, bottom row first.
bool WritePlainRows(const StampObject& s, HANDLE file) {
  const std::int64_t rowBytes = BitmapRowBytes(s.object.w);
  HeapArray<BYTE> row(s.page.pdev->Heap, rowBytes);
  if (row.get() == nullptr) return false;
  for (std::int64_t r = s.object.y + s.object.h - 1; r >= s.object.y; --r) {
    std::memset(row.get(), 0, static_cast<std::size_t>(rowBytes));
    CopyObjectRow(s, r, row.get());
    if (WriteJobBytes(file, row.get(), static_cast<DWORD>(rowBytes)) == FALSE) return false;
    s.page.pdev->StampImageBytes += static_cast<DWORD>(rowBytes);
  }
  return true;
}

// S > 0: the rows through the strengthening image, which runs upward from the object's
// bottom row with a margin of S pixels; the bottom and left margins are kept, since the
// thickening reaches into them.
bool WriteStrengthenedRows(const StampObject& s, HANDLE file, int strength) {
  HANDLE heap = s.page.pdev->Heap;
  const std::int64_t w = s.object.w;
  const std::int64_t h = s.object.h;
  const std::int64_t width = w + 2 * strength;
  const std::int64_t height = h + 2 * strength;
  HeapArray<BYTE> image(heap, width * height);
  HeapArray<BYTE> edges(heap, width * height);
  HeapArray<BYTE> bits(heap, (w + 7) / 8 + 1);
  const std::int64_t outWidth = w + strength;
  const std::int64_t rowBytes = BitmapRowBytes(outWidth);
  HeapArray<BYTE> out(heap, rowBytes);
  if (image.get() == nullptr || edges.get() == nullptr || bits.get() == nullptr ||
      out.get() == nullptr) {
    return false;
  }
  std::memset(image.get(), 0xFF, static_cast<std::size_t>(width * height));
  for (std::int64_t i = 0; i < h; ++i) {
    CopyObjectRow(s, s.object.y + h - 1 - i, bits.get());
    ExpandBitsToBytes(image.get() + (strength + i) * width + strength, bits.get(), w);
  }
  MarkEdges(image.get(), width, height, ImageArea{strength, strength, h, w}, edges.get());
  if (!ThickenStamp(heap, image.get(), width, height, edges.get(), strength)) return false;
  for (std::int64_t r = 0; r < h + strength; ++r) {
    std::memset(out.get(), 0, static_cast<std::size_t>(rowBytes));
    const BYTE* pixels = image.get() + r * width;
    for (std::int64_t c = 0; c < outWidth; ++c) {
      if (pixels[c] != 0) out.get()[c / 8] |= static_cast<BYTE>(0x80u >> (c % 8));
    }
    if (WriteJobBytes(file, out.get(), static_cast<DWORD>(rowBytes)) == FALSE) return false;
    s.page.pdev->StampImageBytes += static_cast<DWORD>(rowBytes);
  }
  return true;
}

}  // namespace

bool ThickenStamp(HANDLE heap, BYTE* image, std::int64_t width, std::int64_t height,
                  const BYTE* edges, int strength) {
  if (strength <= 0) return true;
  // reach[dr]: how far left the quarter disc extends dr rows below its centre.
  HeapArray<std::int64_t> reach(heap, std::int64_t{strength} + 1);
  if (reach.get() == nullptr) return false;
  const std::int64_t s2 = std::int64_t{strength} * strength;
  for (std::int64_t dr = 0; dr <= strength; ++dr) {
    std::int64_t ds = 0;
    while ((ds + 1) * (ds + 1) + dr * dr <= s2) ++ds;
    reach[dr] = ds;
  }
  for (std::int64_t r0 = 0; r0 < height; ++r0) {
    for (std::int64_t c0 = 0; c0 < width; ++c0) {
      if (edges[r0 * width + c0] != 0) continue;
      for (std::int64_t dr = 0; dr <= strength && r0 - dr >= 0; ++dr) {
        BYTE* row = image + (r0 - dr) * width;
        const std::int64_t from = std::max<std::int64_t>(c0 - reach[dr], 0);
        std::memset(row + from, 0, static_cast<std::size_t>(c0 - from + 1));
      }
    }
  }
  return true;
}

int WriteStampBitmap(const PageContext& page) {
  OemPdev& pdev = *page.pdev;
  // A record the page did not write may hold any level; beyond the page's 0..9 the
  // strengthening image would outgrow memory and the thickening take minutes.
  const int strength = std::clamp(page.settings.StampStrength(), kStampStrengthLimits.lower,
                                  kStampStrengthLimits.upper);
  int written = 0;
  for (INT k = 0; k < pdev.RasterRectCount; ++k) {
    const StampObject s{page, RasterRows(pdev, 1), RasterObjectOf(page, k),
                        page.settings.Negative() != 0};
    HANDLE file = CreateFileW(kStampFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return written;
    pdev.StampImageBytes = 0;
    const std::int64_t w = std::max<std::int64_t>(s.object.w, 0);
    const std::int64_t h = std::max<std::int64_t>(s.object.h, 0);
    const bool fits = w + strength <= std::numeric_limits<std::int32_t>::max() &&
                      h + strength <= std::numeric_limits<std::int32_t>::max();
    bool ok = fits && SetFilePointer(file, stamp_header::kSize, nullptr, FILE_BEGIN) !=
                          INVALID_SET_FILE_POINTER;
    if (ok && w > 0 && h > 0) {
      ok = strength == 0 ? WritePlainRows(s, file) : WriteStrengthenedRows(s, file, strength);
    }
    const std::int64_t grow = (w > 0 && h > 0) ? strength : 0;
    ok = ok && WriteStampBitmapHeader(pdev, file, w + grow, h + grow) != FALSE;
    CloseHandle(file);
    if (!ok) {
      DeleteFileW(kStampFileName);
      return -1;
    }
    ++written;
  }
  return written;
}

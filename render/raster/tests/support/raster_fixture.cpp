/*
 * Builds the row table and the rectangle list of a page by hand in the device's heap, and turns
 * stored rows and job items back into text for comparison. StoreRows sizes the table through
 * StoreBlankTable and then fills it entry by entry through SetRow. SetRow relies on the table, the
 * row width and the row bytes, so the table must exist before it is called. AddRect is independent
 * of the rows and may come before or after them.
 */
#include "raster_fixture.h"

#include <algorithm>
#include <cstring>

#include "platform/heap.h"

namespace {

std::string Pixels(const std::string& text) {
  std::string pixels;
  for (char c : text) {
    if (c != ' ') pixels += c;
  }
  return pixels;
}

// The zeroed memory matters: SetRow only sets white bits, so ink and padding are whatever stays 0.
BYTE* AllocateRow(HANDLE heap, int bytes) {
  return static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(bytes)));
}

}  // namespace

void RasterTest::SetUp() {
  JobTest::SetUp();
  // No progress window unless a test makes one.
  settings().SetOsMajorVersion(6);
}

void RasterTest::StoreBlankTable(int count, int pixels) {
  pdev_->RowPixels = pixels;
  // Rounds up to whole 32-bit words: 10 pixels give 4 bytes, 33 give 8.
  pdev_->RowBytes = (pixels + 31) / 32 * 4;
  // Five entries beyond the row count are allocated and stay zeroed, unused and without bits.
  pdev_->RowCapacity = count + 5;
  pdev_->RowCount = count;
  pdev_->RowTable = static_cast<RowEntry*>(HeapAlloc(
      pdev_->Heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(pdev_->RowCapacity) * sizeof(RowEntry)));
  ASSERT_NE(pdev_->RowTable, nullptr);
}

void RasterTest::SetRow(int entry, const std::string& text) {
  RowEntry& e = pdev_->RowTable[entry];
  // The entry keeps its zeroed state, with no bits and not marked used.
  if (text == "-") return;
  const std::string pixels = Pixels(text);
  e.used = 1;
  e.bits = AllocateRow(pdev_->Heap, pdev_->RowBytes);
  ASSERT_NE(e.bits, nullptr);
  // White up to the row's width, the padding after it 0 as the capture leaves it.
  for (int i = 0; i < pdev_->RowPixels; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Pixels past the end of the text count as white, so an empty string gives a blank row. Pixel
    // 9 sets 0x40 in byte 1.
    if (k >= pixels.size() || pixels[k] != '#')
      e.bits[k / 8] |= static_cast<BYTE>(0x80u >> (k % 8));
  }
}

void RasterTest::StoreRows(const std::vector<std::string>& page, int step) {
  // Rounds up so that a last partial step still gets an entry: 5 rows at step 2 give 3 entries,
  // from rows 0, 2 and 4.
  const int stored = (static_cast<int>(page.size()) + step - 1) / step;
  int pixels = 0;
  for (const std::string& row : page) {
    // The longest row, blanks not counted, sets the width of the whole table.
    pixels = std::max(pixels, static_cast<int>(Pixels(row).size()));
  }
  StoreBlankTable(stored, pixels);
  for (int k = 0; k < stored; ++k) SetRow(k, page[static_cast<std::size_t>(k * step)]);
}

std::string RasterTest::RowText(int entry) const {
  const BYTE* bits = pdev_->RowTable[entry].bits;
  std::string text;
  // Runs over all the row's bytes, so zero padding shows as '#'. Tests cut the text to the width
  // they need. The entry must have bits.
  for (int i = 0; i < pdev_->RowBytes * 8; ++i) {
    text += ((bits[i / 8] >> (7 - i % 8)) & 1) != 0 ? '.' : '#';
  }
  return text;
}

void RasterTest::AddRect(INT x, INT y, INT width, INT height) {
  const INT count = pdev_->RasterRectCount + 1;
  const SIZE_T bytes = static_cast<SIZE_T>(count) * sizeof(RasterRect);
  // HeapReAlloc needs an existing block, so the first rectangle is allocated separately.
  void* grown = pdev_->RasterRects == nullptr
                    ? HeapAlloc(pdev_->Heap, 0, bytes)
                    : HeapReAlloc(pdev_->Heap, 0, pdev_->RasterRects, bytes);
  ASSERT_NE(grown, nullptr);
  pdev_->RasterRects = static_cast<RasterRect*>(grown);
  pdev_->RasterRects[count - 1] = {x, y, width, height};
  pdev_->RasterRectCount = count;
}

std::string RasterTest::Raster() const {
  return RasterWords(Items(JobFileKind::Data));
}

std::string Hex(const std::string& pixels) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  unsigned byte = 0;
  int bits = 0;
  for (char c : pixels) {
    if (c == ' ') continue;
    // White is a 1 bit, so "####...." gives 0F. Pixels after the last whole byte are dropped.
    byte = (byte << 1) | (c == '.' ? 1u : 0u);
    if (++bits == 8) {
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xF];
      byte = 0;
      bits = 0;
    }
  }
  return text;
}

std::string RasterWords(const std::vector<JobItem>& items) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string words;
  for (const JobItem& item : items) {
    if (!words.empty()) words += ' ';
    // Items are turned into words one at a time so that the hex bytes can be joined to their own
    // record.
    std::string word = Words({item});
    if (item.kind == JobItemKind::RasterRecord && !item.data.empty()) {
      word += ':';
      for (std::uint8_t b : item.data) {
        word += kDigits[b >> 4];
        word += kDigits[b & 0xF];
      }
    }
    words += word;
  }
  return words;
}

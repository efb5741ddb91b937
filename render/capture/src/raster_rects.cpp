#include "render/capture/raster_rects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "page_pixels.h"
#include "platform/heap.h"

// Layout of the RasterRects block: `capacity` entries in page order, then the same
// rectangles sorted by (top, left), then a small header. The array never holds two
// rectangles that touch, and two rectangles with the same top-left corner always touch, so
// (top, left) identifies a rectangle. The capacity is read back from the block's size.
//
// A new rectangle absorbs every rectangle that touches it, growing as it goes, until none
// touches the union any more. Which rectangles it absorbs does not depend on the order in
// which they are found, so the result equals merging with the first touching rectangle in
// page order again and again: the others keep their order and the union comes last.

namespace {

struct IndexHeader {
  INT indexed;    // entries in the sorted index; differs from the count when it is stale
  INT maxHeight;  // no indexed rectangle is higher (may be more than the highest)
};

struct RectBlock {
  RasterRect* entries;
  RasterRect* byTop;
  IndexHeader* header;
  std::size_t capacity;
};

constexpr std::size_t kMinCapacity = 8;
constexpr INT kAbsorbed = -1;  // width of an index entry whose rectangle was absorbed

std::size_t BlockBytes(std::size_t capacity) {
  return 2 * capacity * sizeof(RasterRect) + sizeof(IndexHeader);
}

RectBlock BlockAt(RasterRect* entries, std::size_t capacity) {
  return {entries, entries + capacity, reinterpret_cast<IndexHeader*>(entries + 2 * capacity),
          capacity};
}

RectBlock BlockOf(const OemPdev& pdev) {
  const SIZE_T bytes = HeapSize(pdev.Heap, 0, pdev.RasterRects);
  return BlockAt(pdev.RasterRects, (bytes - sizeof(IndexHeader)) / (2 * sizeof(RasterRect)));
}

bool Before(const RasterRect& a, std::int64_t y, std::int64_t x) {
  return a.y < y || (a.y == y && a.x < x);
}

std::size_t LowerBound(const RasterRect* byTop, std::size_t n, std::int64_t y, std::int64_t x) {
  std::size_t lo = 0;
  std::size_t hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Before(byTop[mid], y, x)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::int64_t Right(const RasterRect& r) {
  return std::int64_t{r.x} + r.width;
}
std::int64_t Bottom(const RasterRect& r) {
  return std::int64_t{r.y} + r.height;
}

// Overlapping, touching or one pixel apart: the two intersect once both are enlarged by one
// pixel on every side.
bool Touch(const RasterRect& a, const RasterRect& b) {
  return b.x < Right(a) + 2 && a.x < Right(b) + 2 && b.y < Bottom(a) + 2 && a.y < Bottom(b) + 2;
}

RasterRect Union(const RasterRect& a, const RasterRect& b) {
  const INT x = std::min(a.x, b.x);
  const INT y = std::min(a.y, b.y);
  return {x, y, SaturateToInt(std::max(Right(a), Right(b)) - x),
          SaturateToInt(std::max(Bottom(a), Bottom(b)) - y)};
}

void RebuildIndex(const RectBlock& block, INT count) {
  std::memcpy(block.byTop, block.entries, static_cast<std::size_t>(count) * sizeof(RasterRect));
  std::sort(block.byTop, block.byTop + count,
            [](const RasterRect& a, const RasterRect& b) { return Before(a, b.y, b.x); });
  INT maxHeight = 0;
  for (INT i = 0; i < count; ++i) maxHeight = std::max(maxHeight, block.byTop[i].height);
  *block.header = {count, maxHeight};
}

void InsertIndexed(const RectBlock& block, const RasterRect& rect) {
  const std::size_t n = static_cast<std::size_t>(block.header->indexed);
  const std::size_t at = LowerBound(block.byTop, n, rect.y, rect.x);
  std::memmove(block.byTop + at + 1, block.byTop + at, (n - at) * sizeof(RasterRect));
  block.byTop[at] = rect;
  block.header->indexed += 1;
  block.header->maxHeight = std::max(block.header->maxHeight, rect.height);
}

bool Grow(OemPdev* pdev) {
  const std::size_t count = static_cast<std::size_t>(pdev->RasterRectCount);
  const std::size_t old = pdev->RasterRects == nullptr ? 0 : BlockOf(*pdev).capacity;
  const std::size_t capacity = std::max(kMinCapacity, 2 * old);
  if (capacity > static_cast<std::size_t>(std::numeric_limits<INT>::max())) return false;
  auto* entries =
      static_cast<RasterRect*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, BlockBytes(capacity)));
  if (entries == nullptr) return false;
  const RectBlock block = BlockAt(entries, capacity);
  if (pdev->RasterRects != nullptr) {
    std::memcpy(entries, pdev->RasterRects, count * sizeof(RasterRect));
    HeapFree(pdev->Heap, 0, pdev->RasterRects);
  }
  pdev->RasterRects = entries;
  RebuildIndex(block, pdev->RasterRectCount);
  return true;
}

// The last entry absorbs every entry that touches it.
void MergeRasterRects(OemPdev* pdev, const RectBlock& block) {
  const INT last = pdev->RasterRectCount - 1;
  const std::size_t n = static_cast<std::size_t>(block.header->indexed);
  RasterRect merged = block.entries[last];
  bool absorbedAny = false;
  for (bool grew = true; grew;) {
    grew = false;
    const std::int64_t lowestTop = std::int64_t{merged.y} - block.header->maxHeight - 1;
    for (std::size_t i = LowerBound(block.byTop, n, lowestTop, std::numeric_limits<INT>::min());
         i < n && block.byTop[i].y <= Bottom(merged) + 1; ++i) {
      RasterRect& other = block.byTop[i];
      if (other.width == kAbsorbed || !Touch(merged, other)) continue;
      merged = Union(merged, other);
      other.width = kAbsorbed;
      grew = true;
      absorbedAny = true;
    }
  }
  if (!absorbedAny) {
    InsertIndexed(block, merged);
    return;
  }
  INT kept = 0;
  for (INT i = 0; i < last; ++i) {
    const RasterRect& entry = block.entries[i];
    const std::size_t at = LowerBound(block.byTop, n, entry.y, entry.x);
    const bool absorbed = at < n && block.byTop[at].y == entry.y && block.byTop[at].x == entry.x &&
                          block.byTop[at].width == kAbsorbed;
    if (!absorbed) block.entries[kept++] = entry;
  }
  block.entries[kept++] = merged;
  pdev->RasterRectCount = kept;
  std::size_t indexed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (block.byTop[i].width != kAbsorbed) block.byTop[indexed++] = block.byTop[i];
  }
  block.header->indexed = static_cast<INT>(indexed);
  InsertIndexed(block, merged);
}

}  // namespace

bool AddRasterRect(OemPdev* pdev, const RasterRect& rect) {
  if (rect.width < 0 || rect.height < 0) return true;
  if (pdev->RasterRectCount <= 0) FreeRasterRects(pdev);  // a count reset elsewhere
  if (pdev->RasterRects != nullptr) {
    const RectBlock block = BlockOf(*pdev);
    if (block.header->indexed != pdev->RasterRectCount) RebuildIndex(block, pdev->RasterRectCount);
    const std::size_t n = static_cast<std::size_t>(block.header->indexed);
    const std::size_t at = LowerBound(block.byTop, n, rect.y, rect.x);
    if (at < n) {
      const RasterRect& found = block.byTop[at];
      if (found.y == rect.y && found.x == rect.x && found.width == rect.width &&
          found.height == rect.height) {
        return true;  // the same object replayed in another band
      }
    }
  }
  if (pdev->RasterRects == nullptr ||
      static_cast<std::size_t>(pdev->RasterRectCount) == BlockOf(*pdev).capacity) {
    if (!Grow(pdev)) return false;
  }
  const RectBlock block = BlockOf(*pdev);
  block.entries[pdev->RasterRectCount++] = rect;
  MergeRasterRects(pdev, block);
  return true;
}

void UnionAllRasterRects(OemPdev* pdev) {
  if (pdev->RasterRects == nullptr || pdev->RasterRectCount < 2) return;
  const RectBlock block = BlockOf(*pdev);
  RasterRect all = block.entries[0];
  for (INT i = 1; i < pdev->RasterRectCount; ++i) all = Union(all, block.entries[i]);
  block.entries[0] = all;
  pdev->RasterRectCount = 1;
  RebuildIndex(block, 1);
}

void FreeRasterRects(OemPdev* pdev) {
  if (pdev->RasterRects != nullptr) HeapFree(pdev->Heap, 0, pdev->RasterRects);
  pdev->RasterRects = nullptr;
  pdev->RasterRectCount = 0;
}

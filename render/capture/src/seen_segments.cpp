#include "render/capture/seen_segments.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/heap.h"

// Layout of the SeenSegments block: `capacity` entries, then 2 * capacity slots of an open
// addressing table, each 0 (free) or 1 + the index of an entry. The capacity follows from
// the count alone (the smallest power of two, at least kMinCapacity, that holds it), since
// only this file changes the count and it only grows until the array is freed.

namespace {

constexpr std::size_t kMinCapacity = 16;
using Slot = std::uint32_t;

std::size_t CapacityFor(INT count) {
  return std::max(kMinCapacity, std::bit_ceil(static_cast<std::size_t>(count)));
}

std::size_t BlockBytes(std::size_t capacity) {
  return capacity * sizeof(SeenSegment) + 2 * capacity * sizeof(Slot);
}

Slot* SlotsOf(SeenSegment* entries, std::size_t capacity) {
  return reinterpret_cast<Slot*>(entries + capacity);
}

std::size_t HashOf(const SeenSegment& key) {
  std::uint64_t h = static_cast<std::uint32_t>(key.x1);
  h = h * 0x9E3779B97F4A7C15u ^ static_cast<std::uint32_t>(key.y1);
  h = h * 0x9E3779B97F4A7C15u ^ static_cast<std::uint32_t>(key.x2);
  h = h * 0x9E3779B97F4A7C15u ^ static_cast<std::uint32_t>(key.y2);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

bool SameKey(const SeenSegment& a, const SeenSegment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The slot holding the key, or the free slot where it belongs.
Slot* FindSlot(SeenSegment* entries, std::size_t capacity, const SeenSegment& key) {
  Slot* slots = SlotsOf(entries, capacity);
  const std::size_t mask = 2 * capacity - 1;
  for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
    if (slots[i] == 0 || SameKey(entries[slots[i] - 1], key)) return &slots[i];
  }
}

// A block twice as large with the entries copied and the table rebuilt.
bool Grow(OemPdev* pdev) {
  const std::size_t count = static_cast<std::size_t>(pdev->SeenSegmentCount);
  const std::size_t capacity =
      pdev->SeenSegments == nullptr ? kMinCapacity : 2 * CapacityFor(pdev->SeenSegmentCount);
  auto* entries =
      static_cast<SeenSegment*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, BlockBytes(capacity)));
  if (entries == nullptr) return false;
  if (count > 0) std::memcpy(entries, pdev->SeenSegments, count * sizeof(SeenSegment));
  for (std::size_t i = 0; i < count; ++i) {
    *FindSlot(entries, capacity, entries[i]) = static_cast<Slot>(i + 1);
  }
  if (pdev->SeenSegments != nullptr) HeapFree(pdev->Heap, 0, pdev->SeenSegments);
  pdev->SeenSegments = entries;
  return true;
}

}  // namespace

bool IsSeenSegment(const OemPdev& pdev, const SeenSegment& key) {
  if (pdev.SeenSegments == nullptr || pdev.SeenSegmentCount <= 0) return false;
  return *FindSlot(pdev.SeenSegments, CapacityFor(pdev.SeenSegmentCount), key) != 0;
}

SegmentKey RememberSegment(OemPdev* pdev, const SeenSegment& key) {
  if (pdev->SeenSegmentCount <= 0) FreeSeenSegments(pdev);  // a count reset elsewhere
  if (pdev->SeenSegments != nullptr) {
    const std::size_t capacity = CapacityFor(pdev->SeenSegmentCount);
    Slot* slot = FindSlot(pdev->SeenSegments, capacity, key);
    if (*slot != 0) return SegmentKey::Seen;
    if (static_cast<std::size_t>(pdev->SeenSegmentCount) < capacity) {
      const INT index = pdev->SeenSegmentCount++;
      pdev->SeenSegments[index] = key;
      *slot = static_cast<Slot>(index + 1);
      return SegmentKey::Remembered;
    }
  }
  if (pdev->SeenSegmentCount == std::numeric_limits<INT>::max() || !Grow(pdev)) {
    return SegmentKey::NotRemembered;
  }
  const INT index = pdev->SeenSegmentCount++;
  pdev->SeenSegments[index] = key;
  *FindSlot(pdev->SeenSegments, CapacityFor(pdev->SeenSegmentCount), key) =
      static_cast<Slot>(index + 1);
  return SegmentKey::Remembered;
}

void FreeSeenSegments(OemPdev* pdev) {
  if (pdev->SeenSegments != nullptr) HeapFree(pdev->Heap, 0, pdev->SeenSegments);
  pdev->SeenSegments = nullptr;
  pdev->SeenSegmentCount = 0;
}

#include <cstring>
#include <limits>

#include "cutting_steps.h"
#include "heap_array.h"
#include "render/vector/path_region.h"

namespace {

// A placed path as the scan over the sequence sees it: the pixel bounds of its region, kept
// small so that the scan for an enclosing path is a pass over one short array. Bounds beyond
// 32 bits saturate, which keeps every real containment a containment of the boxes.
struct Placed {
  std::int32_t top;
  std::int32_t bottom;
  std::int32_t left;
  std::int32_t right;
  std::uint32_t region;
};

std::int32_t Narrow(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

Placed PlacedOf(const RegionSet& regions, std::size_t i) {
  const RegionBounds& b = regions.Bounds(i);
  const auto region = static_cast<std::uint32_t>(i);
  // A region that could not be built encloses nothing: a box that holds no other.
  if (!b.built) {
    return {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
            region};
  }
  return {Narrow(b.top), Narrow(b.bottom), Narrow(b.left), Narrow(b.right), region};
}

std::size_t PlaceOf(const RegionSet& regions, const Placed* placed, std::size_t count,
                    std::size_t i) {
  const RegionBounds& b = regions.Bounds(i);
  if (!b.built) return count;
  const bool empty = b.area == 0;
  const Placed p = PlacedOf(regions, i);
  for (std::size_t j = 0; j < count; ++j) {
    const Placed& q = placed[j];
    if (empty) {
      if (regions.Bounds(q.region).built) return j;
      continue;
    }
    if (q.top <= p.top && q.bottom >= p.bottom && q.left <= p.left && q.right >= p.right &&
        regions.Within(i, q.region)) {
      return j;
    }
  }
  return count;
}

}  // namespace

void OrderInnerFirst(HANDLE heap, VectorPath** paths, std::size_t count) {
  RegionSet regions(heap);
  for (std::size_t i = 0; i < count; ++i) regions.Add(paths[i]->points, paths[i]->count);
  // A set that could not even record every region leaves the order as it is.
  if (regions.size() != count) return;
  HeapArray<Placed> placed(heap, count);
  HeapArray<VectorPath*> original(heap, count);
  if (!placed.ok() || !original.ok()) return;
  std::memcpy(original.data(), paths, count * sizeof(VectorPath*));

  Placed* o = placed.data();
  std::size_t size = 1;
  o[0] = PlacedOf(regions, 0);
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t at = PlaceOf(regions, o, size, i);
    std::memmove(o + at + 1, o + at, (size - at) * sizeof(Placed));
    o[at] = PlacedOf(regions, i);
    ++size;
  }
  for (std::size_t j = 0; j < count; ++j) paths[j] = original[o[j].region];
}

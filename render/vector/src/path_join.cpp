/*
 * Chains paths of the same pen that meet end to end, list by list. JoinList indexes the start and
 * end points by array position, then grows the paths in capture order: it looks up a path touching
 * the current last point and has Absorb copy its points on. Absorbed paths are only marked until
 * the growing ends; then they are freed and the rest relinked.
 */
#include "render/vector/path_join.h"

#include <cstdint>
#include <cstring>

#include "endpoint_index.h"
#include "path_array.h"
#include "platform/heap.h"
#include "render/vector/path_store.h"

namespace {

bool SamePoint(PagePoint a, PagePoint b) {
  return a.x == b.x && a.y == b.y;
}

// Appends b's points but its first (its last ones when reversed) to a, the array doubling
// as it needs to so that a long chain costs linear time.
bool Absorb(HANDLE heap, VectorPath& a, std::size_t& capacity, const VectorPath& b, bool reversed) {
  // The shared point is stored once: 3 points and 4 more make 6.
  const std::size_t needed = std::size_t{a.count} + b.count - 1;
  if (needed > UINT32_MAX) return false;
  if (needed > capacity) {
    std::size_t grown = capacity * 2;
    if (grown < needed) grown = needed;
    void* block = HeapReAlloc(heap, 0, a.points, grown * sizeof(PagePoint));
    // The old block and count still stand here, so a stays a valid path.
    if (block == nullptr) return false;
    a.points = static_cast<PagePoint*>(block);
    capacity = grown;
  }
  PagePoint* out = a.points + a.count;
  if (reversed) {
    for (UINT i = b.count - 1; i > 0; --i) *out++ = b.points[i - 1];
  } else {
    std::memcpy(out, b.points + 1, (std::size_t{b.count} - 1) * sizeof(PagePoint));
  }
  a.count = static_cast<UINT>(needed);
  return true;
}

// False when memory ran short and the list was joined only in part.
bool JoinList(HANDLE heap, PathList& list) {
  HeapArray<VectorPath*> paths(heap);
  if (!GatherPaths(list, paths)) return false;
  if (paths.size() < 2) return true;
  const std::size_t n = paths.size();
  EndpointIndex starts(heap);
  EndpointIndex ends(heap);
  HeapArray<std::uint8_t> joined(heap, n);
  if (!joined.ok()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const VectorPath& p = *paths[i];
    const auto item = static_cast<std::uint32_t>(i);
    joined[i] = 0;
    if (!starts.Add(p.pen, p.points[0], item) || !ends.Add(p.pen, p.points[p.count - 1], item)) {
      return false;
    }
  }
  if (!starts.Build() || !ends.Build()) return false;
  bool complete = true;

  for (std::size_t a = 0; a < n; ++a) {
    if (joined[a] != 0) continue;
    VectorPath& path = *paths[a];
    std::size_t capacity = path.count;
    // Paths up to A are never candidates again, nor those already joined.
    const auto gone = [&joined, a](std::uint32_t item) { return item <= a || joined[item] != 0; };
    // The indexes need no rebuilding as the last point moves: the growing path's own outdated keys
    // carry position a, which gone rejects.
    for (;;) {
      const PagePoint last = path.points[path.count - 1];
      std::uint32_t byStart = 0;
      std::uint32_t byEnd = 0;
      const bool s = starts.First(path.pen, last, gone, byStart);
      const bool e = ends.First(path.pen, last, gone, byEnd);
      if (!s && !e) break;
      // The lower position wins: if path 3 starts here and path 2 ends here, 2 is taken and
      // appended reversed.
      const std::uint32_t b = !e || (s && byStart < byEnd) ? byStart : byEnd;
      const VectorPath& next = *paths[b];
      if (!Absorb(heap, path, capacity, next, !SamePoint(next.points[0], last))) {
        complete = false;
        break;
      }
      // Marked only once its points are copied, so a path that could not be absorbed stays in the
      // list.
      joined[b] = 1;
    }
  }

  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (joined[i] != 0) {
      FreeVectorPath(heap, paths[i]);
    } else {
      paths[kept++] = paths[i];
    }
  }
  RelinkPathList(list, paths.data(), kept);
  return complete;
}

}  // namespace

bool JoinPaths(const PageContext& page) {
  bool complete = true;
  // JoinList runs before the flag is tested, so one failed list does not keep later ones from
  // being joined.
  for (PathList& list : page.pdev->PathLists)
    complete = JoinList(page.pdev->Heap, list) && complete;
  return complete;
}

#include <cstring>

#include "cutting_steps.h"
#include "heap_array.h"
#include "nearest_scan.h"
#include "path_geometry.h"
#include "render/vector/path_store.h"

namespace {

// One path as the scan sees it: its current first and last points. A reversal swaps them
// at once and is applied to the points when the order is settled.
struct Ends {
  INT firstX;
  INT firstY;
  INT lastX;
  INT lastY;
  std::uint32_t closed;
  std::uint32_t reversed;
  VectorPath* path;
};

void Reverse(Ends& e) {
  const INT x = e.firstX;
  const INT y = e.firstY;
  e.firstX = e.lastX;
  e.firstY = e.lastY;
  e.lastX = x;
  e.lastY = y;
  e.reversed ^= 1u;
}

// Any coordinates: one scan over 64-bit distances, moving each chosen path into place.
bool ChainWide(HANDLE heap, VectorPath** paths, std::size_t count) {
  HeapArray<Ends> ends(heap, count);
  if (!ends.ok()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const VectorPath& p = *paths[i];
    const PagePoint first = p.points[0];
    const PagePoint last = p.points[p.count - 1];
    ends[i] = {first.x, first.y, last.x, last.y, IsClosedPath(p) ? 1u : 0u, 0u, paths[i]};
  }
  Ends* e = ends.data();

  // The head starts at the end nearer its own top-right corner.
  if (e[0].closed == 0) {
    const PathBox box = BoxOf(*e[0].path);
    if (Distance(e[0].lastX, e[0].lastY, box.maxX, box.minY) <
        Distance(e[0].firstX, e[0].firstY, box.maxX, box.minY)) {
      Reverse(e[0]);
    }
  }

  for (std::size_t k = 0; k + 1 < count; ++k) {
    const std::int64_t x = e[k].lastX;
    const std::int64_t y = e[k].lastY;
    std::size_t best = k + 1;
    std::int64_t bestDistance = Distance(x, y, e[best].firstX, e[best].firstY);
    if (e[best].closed == 0) {
      const std::int64_t d = Distance(x, y, e[best].lastX, e[best].lastY);
      if (d < bestDistance) {
        bestDistance = d;
        Reverse(e[best]);
      }
    }
    for (std::size_t j = k + 2; j < count; ++j) {
      Ends& g = e[j];
      std::int64_t d = Distance(x, y, g.firstX, g.firstY);
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
      if (g.closed != 0) continue;
      d = Distance(x, y, g.lastX, g.lastY);
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
        Reverse(g);  // stays reversed even when a later path wins
      }
    }
    if (best != k + 1) {
      const Ends chosen = e[best];
      std::memmove(e + k + 2, e + k + 1, (best - k - 1) * sizeof(Ends));
      e[k + 1] = chosen;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    paths[i] = e[i].path;
    if (e[i].reversed != 0) ReversePoints(paths[i]->points, paths[i]->count);
  }
  return true;
}

using nearest_scan::kBlock;
using nearest_scan::kPlaced;

// The paths still to be placed, in capture order.
struct Remaining {
  explicit Remaining(HANDLE heap)
      : fx(heap), fy(heap), lx(heap), ly(heap), reversed(heap), path(heap) {}
  HeapArray<INT> fx, fy, lx, ly;
  HeapArray<std::uint8_t> reversed;
  HeapArray<VectorPath*> path;

  bool Resize(std::size_t n) {
    return fx.Resize(n) && fy.Resize(n) && lx.Resize(n) && ly.Resize(n) && reversed.Resize(n) &&
           path.Resize(n);
  }
  void Reverse(std::size_t j) {
    const INT x = fx[j];
    const INT y = fy[j];
    fx[j] = lx[j];
    fy[j] = ly[j];
    lx[j] = x;
    ly[j] = y;
    reversed[j] ^= 1u;
  }
  bool Placed(std::size_t j) const { return fx[j] == kPlaced; }
  void Place(std::size_t j) { fx[j] = fy[j] = lx[j] = ly[j] = kPlaced; }
  // Keeps the entries from `from` on that are not placed, in their order.
  std::size_t Compact(std::size_t from, std::size_t size) {
    std::size_t kept = 0;
    for (std::size_t j = from; j < size; ++j) {
      if (Placed(j)) continue;
      fx[kept] = fx[j];
      fy[kept] = fy[j];
      lx[kept] = lx[j];
      ly[kept] = ly[j];
      reversed[kept] = reversed[j];
      path[kept] = path[j];
      ++kept;
    }
    return kept;
  }
};

// One step's choice, exactly as a scan in list order makes it: the first path examined sets
// the best distance, later ones must beat it, and an open path whose last point beats it is
// reversed there and then.
std::size_t Choose(Remaining& r, std::size_t lo, std::size_t size, INT ex, INT ey) {
  std::size_t choice = lo;
  INT best = nearest_scan::Distance(ex, ey, r.fx[lo], r.fy[lo]);
  if (nearest_scan::Distance(ex, ey, r.lx[lo], r.ly[lo]) < best) {
    best = nearest_scan::Distance(ex, ey, r.lx[lo], r.ly[lo]);
    r.Reverse(lo);
  }
  for (std::size_t j = lo + 1; j < size;) {
    const std::size_t end = j + kBlock <= size ? j + kBlock : size;
    if (end - j == kBlock &&
        nearest_scan::BlockMin2(r.fx.data() + j, r.fy.data() + j, r.lx.data() + j, r.ly.data() + j,
                                ex, ey) >= best) {
      j = end;
      continue;
    }
    for (; j < end; ++j) {
      const INT d1 = nearest_scan::Distance(ex, ey, r.fx[j], r.fy[j]);
      if (d1 < best) {
        best = d1;
        choice = j;
      }
      // A closed path's last point is its first: it never beats the distance just taken.
      const INT d2 = nearest_scan::Distance(ex, ey, r.lx[j], r.ly[j]);
      if (d2 < best) {
        best = d2;
        choice = j;
        r.Reverse(j);
      }
    }
  }
  return choice;
}

bool ChainNarrow(HANDLE heap, VectorPath** paths, std::size_t count) {
  Remaining r(heap);
  HeapArray<std::uint8_t> reversedOut(heap, count);
  if (!r.Resize(count - 1) || !reversedOut.ok()) return false;
  for (std::size_t i = 1; i < count; ++i) {
    const VectorPath& p = *paths[i];
    const PagePoint first = p.points[0];
    const PagePoint last = p.points[p.count - 1];
    if (!nearest_scan::Narrow(first.x) || !nearest_scan::Narrow(first.y) ||
        !nearest_scan::Narrow(last.x) || !nearest_scan::Narrow(last.y)) {
      return false;
    }
    r.fx[i - 1] = first.x;
    r.fy[i - 1] = first.y;
    r.lx[i - 1] = last.x;
    r.ly[i - 1] = last.y;
    r.reversed[i - 1] = 0;
    r.path[i - 1] = paths[i];
  }

  // The head starts at the end nearer its own top-right corner.
  VectorPath& head = *paths[0];
  PagePoint last = head.points[head.count - 1];
  reversedOut[0] = 0;
  if (!IsClosedPath(head)) {
    const PathBox box = BoxOf(head);
    const PagePoint first = head.points[0];
    if (::Distance(last.x, last.y, box.maxX, box.minY) <
        ::Distance(first.x, first.y, box.maxX, box.minY)) {
      reversedOut[0] = 1;
      last = first;
    }
  }

  std::size_t lo = 0;
  std::size_t size = count - 1;
  std::size_t placed = 0;
  INT ex = last.x;
  INT ey = last.y;
  for (std::size_t out = 1; out < count; ++out) {
    const std::size_t c = Choose(r, lo, size, ex, ey);
    paths[out] = r.path[c];
    reversedOut[out] = r.reversed[c];
    ex = r.lx[c];
    ey = r.ly[c];
    r.Place(c);
    ++placed;
    while (lo < size && r.Placed(lo)) {
      ++lo;
      --placed;
    }
    if (placed * 2 > size - lo && size - lo > 2 * kBlock) {
      size = r.Compact(lo, size);
      lo = 0;
      placed = 0;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (reversedOut[i] != 0) ReversePoints(paths[i]->points, paths[i]->count);
  }
  return true;
}

}  // namespace

bool ChainByEndPoints(HANDLE heap, VectorPath** paths, std::size_t count) {
  if (count == 0) return true;
  // The wide scan gives the same order as the narrow one; it is only slower.
  return (count > 1 && ChainNarrow(heap, paths, count)) || ChainWide(heap, paths, count);
}

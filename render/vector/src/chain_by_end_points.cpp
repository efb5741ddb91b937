#include <cstring>

#include "cutting_steps.h"
#include "heap_array.h"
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

}  // namespace

void ChainByEndPoints(HANDLE heap, VectorPath** paths, std::size_t count) {
  HeapArray<Ends> ends(heap, count);
  if (!ends.ok()) return;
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
}

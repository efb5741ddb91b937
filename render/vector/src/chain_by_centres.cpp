#include <cstring>

#include "cutting_steps.h"
#include "heap_array.h"
#include "numeric/saturating_truncate.h"
#include "path_geometry.h"

namespace {

struct Centre {
  std::int64_t x;
  std::int64_t y;
  VectorPath* path;
};

std::int64_t CentreOf(std::int64_t low, std::int64_t high) {
  return SaturatingTruncate<std::int64_t>(0.5 * static_cast<double>(low + high) + 0.5);
}

}  // namespace

void ChainByCentres(HANDLE heap, VectorPath** paths, std::size_t count) {
  if (count < 3) return;  // the second path follows the first whatever the distances
  HeapArray<Centre> centres(heap, count);
  if (!centres.ok()) return;
  for (std::size_t i = 0; i < count; ++i) {
    const PathBox box = BoxOf(*paths[i]);
    centres[i] = {CentreOf(box.minX, box.maxX), CentreOf(box.minY, box.maxY), paths[i]};
  }
  Centre* c = centres.data();
  for (std::size_t k = 0; k + 2 < count; ++k) {
    const std::int64_t x = c[k].x;
    const std::int64_t y = c[k].y;
    std::size_t best = k + 1;
    std::int64_t bestDistance = Distance(x, y, c[best].x, c[best].y);
    for (std::size_t j = k + 2; j < count; ++j) {
      const std::int64_t d = Distance(x, y, c[j].x, c[j].y);
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
    }
    if (best != k + 1) {
      const Centre chosen = c[best];
      std::memmove(c + k + 2, c + k + 1, (best - k - 1) * sizeof(Centre));
      c[k + 1] = chosen;
    }
  }
  for (std::size_t i = 0; i < count; ++i) paths[i] = c[i].path;
}

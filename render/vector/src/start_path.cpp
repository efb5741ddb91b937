/*
 * Moves to the front the path whose bounding box corner (maxX, minY) lies nearest to (cornerX, 0);
 * the earlier path wins a tie. count must be at least 1.
 */
#include "cutting_steps.h"
#include "path_geometry.h"

void MoveStartPathFirst(VectorPath** paths, std::size_t count, std::int64_t cornerX) {
  std::size_t best = 0;
  std::int64_t bestDistance = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PathBox box = BoxOf(*paths[i]);
    const std::int64_t d = Distance(box.maxX, box.minY, cornerX, 0);
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  VectorPath* start = paths[best];
  // Shifting keeps the others in order: a, b, c with best 2 becomes c, a, b.
  for (std::size_t i = best; i > 0; --i) paths[i] = paths[i - 1];
  paths[0] = start;
}

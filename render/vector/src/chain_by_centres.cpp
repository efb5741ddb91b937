/*
 * Orders the paths of one list so that each is followed by the remaining path whose bounding-box
 * centre lies nearest. ChainByCentres computes the centres once and tries the narrow scan, which
 * works on 32-bit arrays and skips whole blocks; the wide one takes over when memory is short or a
 * coordinate does not fit. Both keep the unplaced paths in their incoming order and let the
 * earlier one win a tie, so their results agree. The first path stays in front.
 */
#include <cstring>

#include "cutting_steps.h"
#include "heap_array.h"
#include "nearest_scan.h"
#include "numeric/saturating_truncate.h"
#include "path_geometry.h"

namespace {

struct Centre {
  std::int64_t x;
  std::int64_t y;
  VectorPath* path;
};

// Rounds the midpoint of non-negative bounds to the nearest pixel, halves upward: 3 and 6 give 5,
// 3 and 5 give 4.
std::int64_t CentreOf(std::int64_t low, std::int64_t high) {
  return SaturatingTruncate<std::int64_t>(0.5 * static_cast<double>(low + high) + 0.5);
}

// Any coordinates: one scan over 64-bit distances, moving each chosen path into place.
void ChainWide(HeapArray<Centre>& centres, VectorPath** paths, std::size_t count) {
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
      // Shifting instead of swapping keeps the unchosen paths in order, on which later ties
      // depend. With k = 0 and best = 3, entries 1 and 2 move to 2 and 3.
      std::memmove(c + k + 2, c + k + 1, (best - k - 1) * sizeof(Centre));
      c[k + 1] = chosen;
    }
  }
  for (std::size_t i = 0; i < count; ++i) paths[i] = c[i].path;
}

using nearest_scan::kBlock;
using nearest_scan::kPlaced;

// The first path at the smallest distance from (x, y) among those from lo on.
std::size_t Nearest(const INT* cx, const INT* cy, std::size_t lo, std::size_t size, INT x, INT y) {
  std::size_t choice = lo;
  INT best = nearest_scan::Distance(x, y, cx[lo], cy[lo]);
  for (std::size_t j = lo + 1; j < size;) {
    const std::size_t end = j + kBlock <= size ? j + kBlock : size;
    // A block whose minimum merely equals the best can be skipped, since a later path must be
    // strictly nearer to win.
    if (end - j == kBlock && nearest_scan::BlockMin(cx + j, cy + j, x, y) >= best) {
      j = end;
      continue;
    }
    for (; j < end; ++j) {
      const INT d = nearest_scan::Distance(x, y, cx[j], cy[j]);
      if (d < best) {
        best = d;
        choice = j;
      }
    }
  }
  return choice;
}

// Centres in 32 bits, placed paths left in the arrays far away (see nearest_scan.h).
bool ChainNarrow(HANDLE heap, const HeapArray<Centre>& centres, VectorPath** paths,
                 std::size_t count) {
  HeapArray<INT> cx(heap, count);
  HeapArray<INT> cy(heap, count);
  HeapArray<VectorPath*> path(heap, count);
  if (!cx.ok() || !cy.ok() || !path.ok()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    // No entry of paths has been written yet, so the wide scan can still start from the same
    // order.
    if (!nearest_scan::Narrow(centres[i].x) || !nearest_scan::Narrow(centres[i].y)) return false;
    cx[i] = static_cast<INT>(centres[i].x);
    cy[i] = static_cast<INT>(centres[i].y);
    path[i] = centres[i].path;
  }
  INT x = cx[0];
  INT y = cy[0];
  std::size_t lo = 1;
  std::size_t size = count;
  std::size_t placed = 0;
  for (std::size_t out = 1; out < count; ++out) {
    const std::size_t c = Nearest(cx.data(), cy.data(), lo, size, x, y);
    paths[out] = path[c];
    x = cx[c];
    y = cy[c];
    cx[c] = cy[c] = kPlaced;
    ++placed;
    // Nearest takes entry lo as its first candidate, so lo must rest on an unplaced path; placed
    // counts only entries from lo on.
    while (lo < size && cx[lo] == kPlaced) {
      ++lo;
      --placed;
    }
    // Compacts once more than half of the range is placed: at 101 of 200 entries, not at 100,
    // provided 200 exceeds two blocks.
    if (placed * 2 > size - lo && size - lo > 2 * kBlock) {
      std::size_t kept = 0;
      for (std::size_t j = lo; j < size; ++j) {
        if (cx[j] == kPlaced) continue;
        cx[kept] = cx[j];
        cy[kept] = cy[j];
        path[kept] = path[j];
        ++kept;
      }
      size = kept;
      lo = 0;
      placed = 0;
    }
  }
  return true;
}

}  // namespace

bool ChainByCentres(HANDLE heap, VectorPath** paths, std::size_t count) {
  if (count < 3) return true;  // the second path follows the first whatever the distances
  HeapArray<Centre> centres(heap, count);
  if (!centres.ok()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const PathBox box = BoxOf(*paths[i]);
    centres[i] = {CentreOf(box.minX, box.maxX), CentreOf(box.minY, box.maxY), paths[i]};
  }
  // The wide scan gives the same order; it is only slower.
  if (!ChainNarrow(heap, centres, paths, count)) ChainWide(centres, paths, count);
  return true;
}

#include "render/vector/superposition.h"

#include <cmath>
#include <cstdint>

#include "numeric/saturating_truncate.h"
#include "platform/heap.h"
#include "render/vector/path_store.h"
#include "settings/decimal_text.h"
#include "settings/model_table.h"

namespace {

// floor(sqrt(n)) exactly, for any n below 2^63.
std::int64_t IntegerSqrt(std::uint64_t n) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (r > 0 && r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return static_cast<std::int64_t>(r);
}

// Length in fine steps of a segment of device deltas (dx, dy), truncated. The squares are
// exact in 64 bits for any delta a page can have; beyond that the length is only as exact
// as a double.
std::int64_t SegmentSteps(std::int64_t f, std::int64_t dx, std::int64_t dy) {
  const std::int64_t sx = f * dx;
  const std::int64_t sy = f * dy;
  constexpr std::int64_t kExact = std::int64_t{1} << 31;
  if (sx > -kExact && sx < kExact && sy > -kExact && sy < kExact) {
    return IntegerSqrt(static_cast<std::uint64_t>(sx * sx) + static_cast<std::uint64_t>(sy * sy));
  }
  const double x = static_cast<double>(sx);
  const double y = static_cast<double>(sy);
  return SaturatingTruncate<std::int64_t>(std::sqrt(x * x + y * y));
}

// The point `steps` fine steps along the segment from a to b of length `length` (> steps).
PagePoint PointAlong(PagePoint a, PagePoint b, std::int64_t steps, std::int64_t length) {
  // Deltas below 2^32 times steps below 2^31: the products stay inside 64 bits.
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  return {static_cast<INT>(a.x + dx * steps / length), static_cast<INT>(a.y + dy * steps / length)};
}

bool Grow(HANDLE heap, VectorPath& path, std::size_t extra) {
  const std::size_t total = std::size_t{path.count} + extra;
  if (total > UINT32_MAX) return false;
  void* block = HeapReAlloc(heap, 0, path.points, total * sizeof(PagePoint));
  if (block == nullptr) return false;
  path.points = static_cast<PagePoint*>(block);
  return true;
}

}  // namespace

std::int64_t SuperpositionStepsPerPixel(std::int32_t modelIndex, int printQuality) {
  if (modelIndex == 4 || modelIndex == 5) return 1;
  if (modelIndex >= 14 && modelIndex <= 30) return printQuality <= 1016 ? 8 : 1;
  return printQuality == 1000 ? 1 : 2;
}

INT SuperpositionLength(const PageContext& page) {
  const double mm = DecimalPrefixValue(page.settings.SuperpositionLength().view());
  const double step = FineStepMm(page.settings.ModelIndex(), page.devmode->dmPrintQuality);
  if (step <= 0.0) return 0;
  return SaturatingTruncate<INT>(mm / step);
}

bool ExtendClosedPath(const PageContext& page, VectorPath* path) {
  const std::int64_t length = page.pdev->SuperpositionSteps;
  if (length <= 0 || path->count < 2 || !IsClosedPath(*path)) return true;
  const std::int64_t f =
      SuperpositionStepsPerPixel(page.settings.ModelIndex(), page.devmode->dmPrintQuality);
  const PagePoint* p = path->points;
  const UINT segments = path->count - 1;

  std::int64_t passed = 0;
  for (UINT i = 0; i < segments; ++i) {
    const std::int64_t b =
        SegmentSteps(f, std::int64_t{p[i + 1].x} - p[i].x, std::int64_t{p[i + 1].y} - p[i].y);
    if (passed + b < length) {
      passed += b;
      continue;
    }
    // The length ends on segment i: points 1..i again, then the end point.
    if (!Grow(page.pdev->Heap, *path, std::size_t{i} + 1)) return false;
    PagePoint* q = path->points;
    const UINT n = path->count;
    for (UINT j = 1; j <= i; ++j) q[n + j - 1] = q[j];
    q[n + i] = passed + b == length ? q[i + 1] : PointAlong(q[i], q[i + 1], length - passed, b);
    path->count = n + i + 1;
    return true;
  }

  // Not shorter than the outline: once round again, then along the first segment, as far as
  // the rest of the length reaches but never beyond that segment's end.
  if (!Grow(page.pdev->Heap, *path, segments + 1)) return false;
  PagePoint* q = path->points;
  const UINT n = path->count;
  for (UINT j = 1; j <= segments; ++j) q[n + j - 1] = q[j];
  const std::int64_t rest = length - passed;
  const std::int64_t first =
      SegmentSteps(f, std::int64_t{q[1].x} - q[0].x, std::int64_t{q[1].y} - q[0].y);
  q[n + segments] = rest >= first ? q[1] : PointAlong(q[0], q[1], rest, first);
  path->count = n + segments + 1;
  return true;
}

/*
 * Cuts strokes and filled areas to a rectangle by two separate routes. Strokes go segment by
 * segment through a parametric clip, and the surviving stretches are chained into polylines.
 * Filled outlines pass whole through four half-plane cuts, each working on the result of the one
 * before. Points exactly on an edge count as inside in both.
 */
#include "rect_clip.h"

#include <algorithm>
#include <limits>

ClipRect ClipRect::Intersect(const ClipRect& other) const {
  // Rectangles that do not meet give an inverted box, which Empty() reports: 0 to 10 with 20 to 30
  // gives left 20, right 10.
  return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
          std::min(bottom, other.bottom)};
}

ClipRect BoundsOf(const std::vector<Subpath>& subpaths) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Starting inside out lets the first point set all four sides. A level line ends with top equal
  // to bottom, so Empty() is true for it too.
  ClipRect box{kInf, kInf, -kInf, -kInf};
  for (const Subpath& subpath : subpaths) {
    for (const PagePointF& p : subpath.points) {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x);
      box.bottom = std::max(box.bottom, p.y);
    }
  }
  return box;
}

namespace {

bool Inside(const ClipRect& clip, const PagePointF& p) {
  return p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom;
}

// Liang-Barsky: the part of segment a-b inside the rectangle as parameters t0 <= t1.
bool ClipSegment(const ClipRect& clip, PagePointF a, PagePointF b, double& t0, double& t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Each edge i asks for p[i] * t <= q[i]; a negative p means the segment is entering there. With
  // x from 0 to 10, the segment (-5,5) to (15,5) enters at -5 / -20 = 0.25 and leaves at 15 / 20 =
  // 0.75.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - clip.left, clip.right - a.x, a.y - clip.top, clip.bottom - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is wholly on one side, and dividing would be by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

PagePointF At(PagePointF a, PagePointF b, double t) {
  // The ends come back unrounded, so consecutive segments join at identical points.
  if (t <= 0) return a;
  if (t >= 1) return b;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// One edge of the rectangle as a half-plane: side 0 left, 1 right, 2 top, 3 bottom.
bool Keeps(const ClipRect& clip, int side, const PagePointF& p) {
  switch (side) {
    case 0:
      return p.x >= clip.left;
    case 1:
      return p.x <= clip.right;
    case 2:
      return p.y >= clip.top;
    default:
      return p.y <= clip.bottom;
  }
}

// Needs a and b on different sides of the edge, which keeps the divisor from being zero. The
// clipped coordinate is the edge itself, free of rounding.
PagePointF Crossing(const ClipRect& clip, int side, PagePointF a, PagePointF b) {
  if (side < 2) {
    const double x = side == 0 ? clip.left : clip.right;
    const double t = (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
  }
  const double y = side == 2 ? clip.top : clip.bottom;
  const double t = (y - a.y) / (b.y - a.y);
  return {a.x + (b.x - a.x) * t, y};
}

}  // namespace

std::vector<Subpath> ClipPolylines(const std::vector<Subpath>& subpaths, const ClipRect& clip) {
  std::vector<Subpath> out;
  for (const Subpath& subpath : subpaths) {
    const std::vector<PagePointF>& points = subpath.points;
    if (std::all_of(points.begin(), points.end(),
                    [&](const PagePointF& p) { return Inside(clip, p); })) {
      out.push_back(subpath);
      continue;
    }
    std::vector<PagePointF> path = points;
    // The closing segment is made explicit, so it is clipped like the others.
    if (subpath.closed && !path.empty()) path.push_back(path.front());
    Subpath piece;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      double t0 = 0, t1 = 0;
      if (!ClipSegment(clip, path[i], path[i + 1], t0, t1)) continue;
      const PagePointF from = At(path[i], path[i + 1], t0);
      const PagePointF to = At(path[i], path[i + 1], t1);
      // A segment entering at its own start carries on the open piece; a later entry begins a new
      // one.
      const bool continues = !piece.points.empty() && t0 == 0;
      if (!continues) {
        if (piece.points.size() >= 2) out.push_back(std::move(piece));
        piece = Subpath{};
        piece.points.push_back(from);
      }
      piece.points.push_back(to);
      if (t1 < 1) {
        if (piece.points.size() >= 2) out.push_back(std::move(piece));
        piece = Subpath{};
      }
    }
    if (piece.points.size() >= 2) out.push_back(std::move(piece));
  }
  return out;
}

std::vector<Subpath> ClipOutlines(const std::vector<Subpath>& subpaths, const ClipRect& clip) {
  std::vector<Subpath> out;
  for (const Subpath& subpath : subpaths) {
    std::vector<PagePointF> polygon = subpath.points;
    for (int side = 0; side < 4 && !polygon.empty(); ++side) {
      std::vector<PagePointF> kept;
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PagePointF& a = polygon[i];
        // The index wraps, so the last point is joined to the first whether or not the subpath is
        // marked closed.
        const PagePointF& b = polygon[(i + 1) % polygon.size()];
        const bool keepA = Keeps(clip, side, a), keepB = Keeps(clip, side, b);
        if (keepA) kept.push_back(a);
        if (keepA != keepB) kept.push_back(Crossing(clip, side, a, b));
      }
      polygon = std::move(kept);
    }
    if (polygon.size() >= 3) out.push_back(Subpath{std::move(polygon), true});
  }
  return out;
}

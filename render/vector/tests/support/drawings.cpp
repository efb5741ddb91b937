/*
 * Draws random segments, polylines and figures from the caller's generator. The sequence of draws
 * is part of the result: adding, removing or moving a call to Uniform changes everything generated
 * after it, including later drawings from the same generator.
 */
#include "drawings.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Both bounds are included. The standard leaves the distribution's algorithm open, so a seed may
// give a different drawing with another library.
int Uniform(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

PagePoint LatticePoint(std::mt19937& rng, const DrawingShape& shape) {
  return {Uniform(rng, 0, shape.grid - 1) * shape.spacing,
          Uniform(rng, 0, shape.grid - 1) * shape.spacing};
}

PlainPath Rectangle(int pen, int x, int y, int w, int h, bool clockwise) {
  std::vector<PagePoint> p = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  if (!clockwise) std::reverse(p.begin(), p.end());
  return {pen, p};
}

}  // namespace

std::vector<PlainSegment> RandomSegments(std::mt19937& rng, std::size_t count,
                                         const DrawingShape& shape) {
  std::vector<PlainSegment> out;
  std::set<std::tuple<int, int, int, int, int>> seen;
  std::size_t attempts = 0;
  // The attempts are limited because a small lattice may not hold enough distinct segments: one
  // pen on a 2 x 2 grid has only 4 * 4 = 16. The result can then be shorter than count.
  while (out.size() < count && attempts++ < count * 20) {
    const int pen = Uniform(rng, 0, shape.pens - 1);
    const PagePoint a = LatticePoint(rng, shape);
    const PagePoint b = LatticePoint(rng, shape);
    // The key keeps the direction, so the same two points the other way round count as a new
    // segment. Both ends may also be the same point.
    if (!seen.insert({pen, a.x, a.y, b.x, b.y}).second) continue;
    out.push_back({pen, a, b});
  }
  return out;
}

PlainList RandomPolylines(std::mt19937& rng, std::size_t count, const DrawingShape& shape) {
  PlainList out;
  for (std::size_t i = 0; i < count; ++i) {
    PlainPath p{Uniform(rng, 0, shape.pens - 1), {}};
    const int n = Uniform(rng, 2, 5);
    for (int j = 0; j < n; ++j) p.points.push_back(LatticePoint(rng, shape));
    out.push_back(p);
  }
  return out;
}

PlainList RandomFigures(std::mt19937& rng, std::size_t count, int pens, int extent) {
  PlainList out;
  while (out.size() < count) {
    const int pen = Uniform(rng, 0, pens - 1);
    const int x = Uniform(rng, 0, extent - 12);
    const int y = Uniform(rng, 0, extent - 12);
    // x leaves at least 12 pixels to the far edge, so this upper bound never falls below 3 and the
    // shape stays within extent. The same holds for y and h.
    const int w = Uniform(rng, 3, std::min(24, extent - x));
    const int h = Uniform(rng, 3, std::min(24, extent - y));
    switch (Uniform(rng, 0, 5)) {
      case 0: {  // a rectangle with holes inside, captured in random order around it
        out.push_back(Rectangle(pen, x, y, w, h, Uniform(rng, 0, 1) == 0));
        // Smaller rectangles have no room for holes. At w = 7 the first hole is 7 / 2 - 1 = 2 wide
        // and the second 7 / 2 - 2 = 1, so neither collapses.
        if (w > 6 && h > 6) {
          out.push_back(
              Rectangle(pen, x + 2, y + 2, w / 2 - 1, h / 2 - 1, Uniform(rng, 0, 1) == 0));
          out.push_back(Rectangle(pen, x + w / 2 + 1, y + h / 2 + 1, w / 2 - 2, h / 2 - 2, true));
        }
        break;
      }
      case 1:
        out.push_back({pen, {{x, y}, {x + w, y + h / 2}, {x, y + h}, {x, y}}});
        break;
      case 2: {  // a five-pointed star: its centre is wound twice
        const int cx = x + w / 2;
        out.push_back(
            {pen,
             {{cx, y}, {x + w, y + h}, {x, y + h / 3}, {x + w, y + h / 3}, {x, y + h}, {cx, y}}});
        break;
      }
      case 3:  // a straight line: no pixels
        out.push_back({pen, {{x, y}, {x + w, y + h}}});
        break;
      case 4: {  // an open polyline, closed implicitly for its region
        PlainPath p{pen, {}};
        const int n = Uniform(rng, 2, 5);
        for (int j = 0; j < n; ++j) {
          p.points.push_back({x + Uniform(rng, 0, w), y + Uniform(rng, 0, h)});
        }
        out.push_back(p);
        break;
      }
      default: {  // a thin sliver that may hold no pixel centre
        out.push_back({pen, {{x, y}, {x + w, y + 1}, {x + w, y}, {x, y}}});
        break;
      }
    }
  }
  // A rectangle can add three paths at once, so the loop may pass count by two.
  out.resize(count);
  return out;
}

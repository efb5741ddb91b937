/*
 * Orders paths by repeated linear search and tests pixel by pixel whether one region lies in
 * another. When optimizing, PlainOrder picks a start path and chains the rest greedily from it by
 * box centres or end points; moving inner paths forward comes last, because chaining would undo
 * it. A distance must be strictly smaller to win, so ties go to the earlier path. Paths need at
 * least one point.
 */
#include <algorithm>
#include <cmath>

#include "plain_algorithms.h"

namespace {

std::int64_t Manhattan(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  return std::llabs(x1 - x2) + std::llabs(y1 - y2);
}

struct Box {
  std::int64_t minX, minY, maxX, maxY;
};

Box BoxOf(const PlainPath& p) {
  Box b{p.points[0].x, p.points[0].y, p.points[0].x, p.points[0].y};
  for (const PagePoint& q : p.points) {
    b.minX = std::min<std::int64_t>(b.minX, q.x);
    b.minY = std::min<std::int64_t>(b.minY, q.y);
    b.maxX = std::max<std::int64_t>(b.maxX, q.x);
    b.maxY = std::max<std::int64_t>(b.maxY, q.y);
  }
  return b;
}

bool Closed(const PlainPath& p) {
  return p.points.front() == p.points.back();
}

// Needs chosen > k: the erase then leaves index k in place, and the paths that were passed over
// keep their relative order.
void MoveAfter(PlainList& list, std::size_t k, std::size_t chosen) {
  PlainPath moved = list[chosen];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(chosen));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(k + 1), moved);
}

void Reverse(PlainPath& p) {
  std::reverse(p.points.begin(), p.points.end());
}

}  // namespace

void PlainStartPath(PlainList& list, std::int64_t cornerX) {
  if (list.empty()) return;
  std::size_t best = 0;
  std::int64_t bestDistance = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Box b = BoxOf(list[i]);
    const std::int64_t d = Manhattan(b.maxX, b.minY, cornerX, 0);
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  PlainPath start = list[best];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
  list.insert(list.begin(), start);
}

void PlainChainByCentres(PlainList& list) {
  const auto centre = [](const PlainPath& p) {
    const Box b = BoxOf(p);
    // Adding 0.5 before the cast rounds a positive half up: a box from 0 to 5 has its centre at 3.
    return std::pair<std::int64_t, std::int64_t>{
        static_cast<std::int64_t>(0.5 * static_cast<double>(b.minX + b.maxX) + 0.5),
        static_cast<std::int64_t>(0.5 * static_cast<double>(b.minY + b.maxY) + 0.5)};
  };
  for (std::size_t k = 0; k + 1 < list.size(); ++k) {
    const auto [kx, ky] = centre(list[k]);
    std::size_t best = k + 1;
    std::int64_t bestDistance = -1;
    for (std::size_t j = k + 1; j < list.size(); ++j) {
      const auto [x, y] = centre(list[j]);
      const std::int64_t d = Manhattan(kx, ky, x, y);
      if (bestDistance < 0 || d < bestDistance) {
        best = j;
        bestDistance = d;
      }
    }
    MoveAfter(list, k, best);
  }
}

void PlainChainByEndPoints(PlainList& list) {
  if (list.empty()) return;
  PlainPath& head = list.front();
  // An open head starts at whichever end is nearer its box's corner (maxX, minY), and the chain
  // leaves from the other end. On a tie it stays as it is.
  if (!Closed(head)) {
    const Box b = BoxOf(head);
    const PagePoint first = head.points.front();
    const PagePoint last = head.points.back();
    if (Manhattan(last.x, last.y, b.maxX, b.minY) < Manhattan(first.x, first.y, b.maxX, b.minY)) {
      Reverse(head);
    }
  }
  for (std::size_t k = 0; k + 1 < list.size(); ++k) {
    const PagePoint e = list[k].points.back();
    std::size_t chosen = k + 1;
    std::int64_t best = 0;
    for (std::size_t j = k + 1; j < list.size(); ++j) {
      PlainPath& g = list[j];
      const PagePoint f = g.points.front();
      const std::int64_t df = Manhattan(e.x, e.y, f.x, f.y);
      if (Closed(g)) {
        if (j == k + 1 || df < best) {
          chosen = j;
          best = df;
        }
        continue;
      }
      if (j == k + 1 || df < best) {
        chosen = j;
        best = df;
      }
      const PagePoint l = g.points.back();
      const std::int64_t dl = Manhattan(e.x, e.y, l.x, l.y);
      if (dl < best) {
        chosen = j;
        best = dl;
        // The candidate is turned in the list at once and stays turned even if a nearer path is
        // chosen later in this scan. Later rounds try its new front first, so this also decides
        // ties between its ends.
        Reverse(g);
      }
    }
    MoveAfter(list, k, chosen);
  }
}

bool PlainRegionHas(const PlainPath& path, std::int64_t px, std::int64_t py) {
  int winding = 0;
  const std::size_t n = path.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PagePoint a = path.points[i];
    const PagePoint b = path.points[(i + 1) % n];
    if (a.y == b.y) continue;
    const PagePoint t = a.y < b.y ? a : b;
    const PagePoint u = a.y < b.y ? b : a;
    // Row py has its centre at py + 0.5, so an edge from y = 0 to 4 crosses rows 0 to 3, and two
    // edges meeting at a vertex do not both count there.
    if (py < t.y || py >= u.y) continue;
    // The edge meets the centre line of the row left of the pixel's centre, or at it: a
    // centre on a left edge is inside, on a right edge outside.
    const std::int64_t dy = std::int64_t{u.y} - t.y;
    // Compares the edge's x at py + 0.5 with px + 0.5, both multiplied by 2 * dy to stay in
    // integers. For the edge (0,0) to (4,4) on row 1, lhs is 3 * 4 = 12; pixel 1 gives 3 * 4 = 12
    // as well, so the edge counts.
    const std::int64_t lhs =
        2 * std::int64_t{t.x} * dy + (2 * (py - t.y) + 1) * (std::int64_t{u.x} - t.x);
    if (lhs <= (2 * px + 1) * dy) winding += a.y < b.y ? 1 : -1;
  }
  return winding != 0;
}

bool PlainWithin(const PlainPath& inner, const PlainPath& outer) {
  // No pixel outside inner's box can be in its region, so scanning the box is enough. A path
  // without pixels, such as a straight line, is within every other.
  const Box b = BoxOf(inner);
  for (std::int64_t py = b.minY - 1; py <= b.maxY; ++py) {
    for (std::int64_t px = b.minX - 1; px <= b.maxX; ++px) {
      if (PlainRegionHas(inner, px, py) && !PlainRegionHas(outer, px, py)) return false;
    }
  }
  return true;
}

void PlainInnerFirst(PlainList& list) {
  if (list.size() < 2) return;
  PlainList placed{list.front()};
  for (std::size_t i = 1; i < list.size(); ++i) {
    // The path goes last unless a placed path contains it; then it goes before the first such
    // path. Equal regions contain each other, so a duplicate ends up ahead of its twin.
    std::size_t at = placed.size();
    for (std::size_t j = 0; j < placed.size(); ++j) {
      if (PlainWithin(list[i], placed[j])) {
        at = j;
        break;
      }
    }
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), list[i]);
  }
  list = placed;
}

void PlainOrder(PlainList& list, const PlainOrderSettings& settings) {
  if (settings.optimize && !list.empty()) {
    PlainStartPath(list, settings.cornerX);
    if (settings.centres) {
      PlainChainByCentres(list);
    } else {
      PlainChainByEndPoints(list);
    }
  }
  if (settings.innerFirst) PlainInnerFirst(list);
}

/*
 * Grows polylines greedily by exact end-point matches, first from loose segments, then from whole
 * paths. After each join the scan starts again at the first remaining candidate, so the earliest
 * match in list order wins and the result depends on that order.
 */
#include <algorithm>

#include "plain_algorithms.h"

PlainList PlainJoinSegments(std::vector<PlainSegment> segments) {
  PlainList filed;
  while (!segments.empty()) {
    const PlainSegment first = segments.front();
    segments.erase(segments.begin());
    PlainPath line{first.pen, {first.a, first.b}};
    bool reversed = false;
    for (;;) {
      bool appended = false;
      for (auto it = segments.begin(); it != segments.end(); ++it) {
        if (it->pen != line.pen) continue;
        if (it->a == line.points.back()) {
          line.points.push_back(it->b);
        } else if (it->b == line.points.back()) {
          line.points.push_back(it->a);
        } else {
          continue;
        }
        segments.erase(it);
        appended = true;
        break;
      }
      if (appended) continue;
      // The line is turned once so that its start can grow too, but only while segments of any pen
      // remain; a line that took the last one keeps its direction.
      if (!segments.empty() && !reversed) {
        std::reverse(line.points.begin(), line.points.end());
        reversed = true;
        continue;
      }
      break;
    }
    filed.push_back(line);
  }
  return filed;
}

void PlainJoinPaths(PlainList& list) {
  for (std::size_t a = 0; a < list.size(); ++a) {
    std::size_t b = a + 1;
    while (b < list.size()) {
      PlainPath& A = list[a];
      PlainPath& B = list[b];
      bool join = false;
      if (B.pen == A.pen && B.points.front() == A.points.back()) {
        join = true;
      } else if (B.pen == A.pen && B.points.back() == A.points.back()) {
        std::reverse(B.points.begin(), B.points.end());
        join = true;
      }
      if (!join) {
        ++b;
        continue;
      }
      // Skips B's first point, which equals A's last: two paths of two points give one of three.
      A.points.insert(A.points.end(), B.points.begin() + 1, B.points.end());
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(b));
      b = a + 1;
    }
  }
}

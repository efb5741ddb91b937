// Drawings as plain values, for the reference algorithms and for comparing what the page's
// lists hold: paths and segments in vectors, in list order.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "render/page_stores.h"

inline bool operator==(const PagePoint& a, const PagePoint& b) {
  return a.x == b.x && a.y == b.y;
}

struct PlainPath {
  int pen = 0;
  std::vector<PagePoint> points;
  bool operator==(const PlainPath&) const = default;
};
using PlainList = std::vector<PlainPath>;

struct PlainSegment {
  int pen = 0;
  PagePoint a;
  PagePoint b;
};

std::ostream& operator<<(std::ostream& out, const PagePoint& p);
std::ostream& operator<<(std::ostream& out, const PlainPath& p);

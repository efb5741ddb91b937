// Small geometry of paths shared by the ordering steps: distances are Manhattan distances
// in device pixels, computed in 64 bits so that no coordinate pair can overflow them.
#pragma once

#include <cstdint>

#include "render/page_stores.h"

inline std::int64_t Distance(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  const std::int64_t dx = x1 - x2;
  const std::int64_t dy = y1 - y2;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

struct PathBox {
  std::int64_t minX;
  std::int64_t minY;
  std::int64_t maxX;
  std::int64_t maxY;
};

inline PathBox BoxOf(const VectorPath& path) {
  PathBox box{path.points[0].x, path.points[0].y, path.points[0].x, path.points[0].y};
  for (UINT i = 1; i < path.count; ++i) {
    const PagePoint p = path.points[i];
    if (p.x < box.minX) box.minX = p.x;
    if (p.x > box.maxX) box.maxX = p.x;
    if (p.y < box.minY) box.minY = p.y;
    if (p.y > box.maxY) box.maxY = p.y;
  }
  return box;
}

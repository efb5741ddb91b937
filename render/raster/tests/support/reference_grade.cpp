/*
 * Computes the levels on a copy of the ink with a margin of g pixels on every side. Edge pixels
 * are collected once, then discs with shrinking radius and rising level are painted around them,
 * each level over the one before. Pixels near an edge end with the highest level, and ink farther
 * than g from every edge stays 0.
 */
#include "reference_grade.h"

#include <algorithm>

namespace {

std::size_t Index(int r, int c, int width) {
  return static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(c);
}

}  // namespace

std::vector<std::uint8_t> PaintLevelsWithDiscs(const std::vector<std::uint8_t>& ink, int w, int h,
                                               int gradeGradient, int gradeLevel, DiscArea area) {
  const int levels = gradeLevel;
  // A small gradient is raised so that the radius can shrink by at least 1 per level: gradient 3
  // with 5 levels gives g = 4 and radii 4, 3, 2, 1.
  const int g = gradeGradient < levels ? levels - 1 : gradeGradient;
  const int width = w + 2 * g;
  const int height = h + 2 * g;
  std::vector<std::uint8_t> image(Index(height, 0, width), 0xFF);
  auto at = [&](int r, int c) -> std::uint8_t& { return image[Index(r, c, width)]; };
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) at(g + i, g + j) = ink[Index(i, j, w)];
  }
  // The edges are gathered before any painting, because discs overwrite the 0 and 0xFF values this
  // test reads.
  std::vector<std::pair<int, int>> edges;
  for (int r = g; r < g + h; ++r) {
    for (int c = g; c < g + w; ++c) {
      if (at(r, c) != 0) continue;
      bool edge = false;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          // All eight neighbours count, and ink on the object's border is an edge because the
          // margin is white.
          if ((dr != 0 || dc != 0) && at(r + dr, c + dc) == 0xFF) edge = true;
        }
      }
      if (edge) edges.emplace_back(r, c);
    }
  }
  // Discs also cover white pixels, so this copy is what tells later which ones to restore.
  const std::vector<std::uint8_t> copy = image;
  int d = g;
  for (int level = 1; level < levels; ++level) {
    for (const auto& [r0, c0] : edges) {
      int top = r0 - d, bottom = r0 + d, left = c0 - d, right = c0 + d;
      if (area == DiscArea::Object) {
        top = std::max(top, g);
        bottom = std::min(bottom, g + h - 1);
        left = std::max(left, g);
        right = std::min(right, g + w - 1);
      }
      for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
          if ((r - r0) * (r - r0) + (c - c0) * (c - c0) <= d * d) {
            at(r, c) = static_cast<std::uint8_t>(level);
          }
        }
      }
    }
    // Integer division: g = 10 with 4 levels gives steps of 3 and radii 10, 7 and 4.
    d -= g / (levels - 1);
  }
  std::vector<std::uint8_t> result(Index(h, 0, w));
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      result[Index(i, j, w)] = copy[Index(g + i, g + j, width)] == 0xFF ? 0xFF : at(g + i, g + j);
    }
  }
  return result;
}

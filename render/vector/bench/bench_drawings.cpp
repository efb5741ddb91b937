/*
 * Makes repeatable drawings from a seeded random generator. For the joins, walks are cut into
 * two-point elements, shuffled and partly reversed, so that neighbours have to be found again by
 * their shared end points. For the ordering there are loose hatch lines and groups of nested
 * rectangles. Each function starts its own generator, so a drawing depends on its count and seed
 * and not on earlier calls.
 */
#include "bench_drawings.h"

#include <algorithm>
#include <random>

namespace {

// Steps in a chain, which therefore has 21 points.
constexpr int kChain = 20;

// The standard fixes the output of mt19937 but not that of the distribution, so a seed may give
// another drawing with another standard library.
int Uniform(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// A random walk of kChain steps inside its own cell, so that chains never touch.
std::vector<PagePoint> Walk(std::mt19937& rng, std::size_t chain) {
  // Cells are 400 wide and a walk starts in the middle, at 200. Twenty steps of at most 9 reach
  // 380 along x and stay between 20 and 380 along y, inside the cell.
  const int cellX = static_cast<int>(chain % 500) * 400;
  const int cellY = static_cast<int>(chain / 500) * 400;
  std::vector<PagePoint> points{{cellX + 200, cellY + 200}};
  for (int i = 0; i < kChain; ++i) {
    const PagePoint last = points.back();
    // x grows by at least 1, so a walk cannot repeat a point or close on itself. The braces also
    // fix the order of the two random draws.
    points.push_back({last.x + Uniform(rng, 1, 9), last.y + Uniform(rng, -9, 9)});
  }
  return points;
}

template <typename T>
void ShuffleAndFlip(std::mt19937& rng, std::vector<T>& items, void (*flip)(T&)) {
  std::shuffle(items.begin(), items.end(), rng);
  for (T& item : items) {
    if (Uniform(rng, 0, 2) == 0) flip(item);
  }
}

}  // namespace

std::vector<PlainSegment> ChainedSegments(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<PlainSegment> segments;
  for (std::size_t chain = 0; segments.size() < count; ++chain) {
    const std::vector<PagePoint> walk = Walk(rng, chain);
    // The second condition cuts the last chain short when count is not a multiple of 20.
    for (std::size_t i = 0; i + 1 < walk.size() && segments.size() < count; ++i) {
      segments.push_back({0, walk[i], walk[i + 1]});
    }
  }
  ShuffleAndFlip<PlainSegment>(rng, segments, [](PlainSegment& s) { std::swap(s.a, s.b); });
  return segments;
}

PlainList ChainPieces(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  PlainList pieces;
  for (std::size_t chain = 0; pieces.size() < count; ++chain) {
    const std::vector<PagePoint> walk = Walk(rng, chain);
    for (std::size_t i = 0; i + 1 < walk.size() && pieces.size() < count; ++i) {
      pieces.push_back({0, {walk[i], walk[i + 1]}});
    }
  }
  ShuffleAndFlip<PlainPath>(rng, pieces,
                            [](PlainPath& p) { std::reverse(p.points.begin(), p.points.end()); });
  return pieces;
}

PlainList HatchLines(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  PlainList lines;
  for (std::size_t i = 0; i < count; ++i) {
    const int x = Uniform(rng, 0, 20000);
    const int y = Uniform(rng, 0, 20000);
    lines.push_back({0, {{x, y}, {x + Uniform(rng, 5, 60), y}}});
  }
  return lines;
}

PlainList NestedContours(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  // Five points, the last repeating the first, which closes the contour.
  const auto rect = [](int x, int y, int w, int h) {
    return PlainPath{0, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}};
  };
  std::vector<PlainList> groups;
  std::size_t made = 0;
  for (std::size_t g = 0; made < count; ++g) {
    // Groups stand 60 apart. The outline covers 0 to 40, its holes 5 to 17 and 22 to 34, and the
    // mark ends at 51, so neither holes nor groups touch.
    const int x = static_cast<int>(g % 300) * 60;
    const int y = static_cast<int>(g / 300) * 60;
    PlainList group = {rect(x, y, 40, 40), rect(x + 5, y + 5, 12, 12), rect(x + 22, y + 22, 12, 12),
                       rect(x + 45, y + Uniform(rng, 0, 30), 6, 6)};
    // Trims the last group: a count of 10 ends with an outline and one hole.
    group.resize(std::min<std::size_t>(group.size(), count - made));
    made += group.size();
    groups.push_back(group);
  }
  // Whole groups change places; inside a group the outline stays ahead of its holes, which leaves
  // inner-first ordering work to do.
  std::shuffle(groups.begin(), groups.end(), rng);
  PlainList contours;
  for (const PlainList& group : groups) contours.insert(contours.end(), group.begin(), group.end());
  return contours;
}

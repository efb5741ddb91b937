// A path object for tests: it hands out the given chunks of points in order, each with its
// flags, the way the print host's path enumeration does.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ddi.h"

class TestPath {
 public:
  struct Chunk {
    FLONG flags;
    std::vector<POINTFIX> points;
  };

  explicit TestPath(std::vector<Chunk> chunks);
  TestPath(const TestPath&) = delete;
  TestPath& operator=(const TestPath&) = delete;

  PATHOBJ* get() { return &path_; }

  // Pixel coordinates as 28.4 fixed point.
  static POINTFIX Pixel(LONG x, LONG y) { return {x * 16, y * 16}; }

 private:
  static TestPath& Of(PATHOBJ* path) { return *static_cast<TestPath*>(path->lqOwner); }
  static void EnumStart(PATHOBJ* path);
  static BOOL EnumNext(PATHOBJ* path, PATHDATA* data);
  static void GetBounds(PATHOBJ* path, RECTFX* bounds);

  std::vector<Chunk> chunks_;
  std::size_t next_ = 0;
  PATHOBJ path_{};
};

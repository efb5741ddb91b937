/*
 * Serves path enumeration from a vector of chunks. The constructor puts a function table and the
 * object's own address into the PATHOBJ; the static functions find their way back through that
 * address and keep their place in next_.
 */
#include "test_path.h"

#include <algorithm>
#include <utility>

TestPath::TestPath(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {
  // Static, because the path keeps a pointer to the table after the constructor returns.
  static constexpr LqPathEnumerator enumerator = {&TestPath::EnumStart, &TestPath::EnumNext,
                                                  &TestPath::GetBounds};
  path_.lqEnumerator = &enumerator;
  path_.lqOwner = this;
}

void TestPath::EnumStart(PATHOBJ* path) {
  Of(path).next_ = 0;
}

BOOL TestPath::EnumNext(PATHOBJ* path, PATHDATA* data) {
  TestPath& self = Of(path);
  if (self.next_ >= self.chunks_.size()) {
    *data = {0, 0, nullptr};
    return FALSE;
  }
  Chunk& chunk = self.chunks_[self.next_++];
  *data = {chunk.flags, static_cast<ULONG>(chunk.points.size()), chunk.points.data()};
  // TRUE means that another chunk follows, not that this one is valid.
  return self.next_ < self.chunks_.size() ? TRUE : FALSE;
}

void TestPath::GetBounds(PATHOBJ* path, RECTFX* bounds) {
  TestPath& self = Of(path);
  bool first = true;
  *bounds = {0, 0, 0, 0};
  for (const Chunk& chunk : self.chunks_) {
    for (const POINTFIX& p : chunk.points) {
      // The first point seeds the box; starting from 0,0 would stretch it to the origin. Without
      // points it stays zero.
      if (first) {
        *bounds = {p.x, p.y, p.x, p.y};
        first = false;
      }
      bounds->xLeft = std::min(bounds->xLeft, p.x);
      bounds->yTop = std::min(bounds->yTop, p.y);
      bounds->xRight = std::max(bounds->xRight, p.x);
      bounds->yBottom = std::max(bounds->yBottom, p.y);
    }
  }
}

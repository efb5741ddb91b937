// Clipping by an axis-aligned rectangle, in page pixels: a document's clip paths are laid on
// the geometry before the hooks see it, since the plug-in takes strokes as cuts whatever
// clip object comes with them.
#pragma once

#include <vector>

#include "drawing.h"

struct ClipRect {
  double left, top, right, bottom;

  bool Empty() const { return !(left < right && top < bottom); }
  bool Contains(const ClipRect& other) const {
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
  }
  ClipRect Intersect(const ClipRect& other) const;
};

// The box around the subpaths' points; empty (left > right) when there are none.
ClipRect BoundsOf(const std::vector<Subpath>& subpaths);

// The parts of polylines inside the rectangle. A closed subpath cut by an edge becomes open
// pieces; one wholly inside stays as it is.
std::vector<Subpath> ClipPolylines(const std::vector<Subpath>& subpaths, const ClipRect& clip);

// The area of filled outlines inside the rectangle, each subpath cut on its own
// (Sutherland-Hodgman), which keeps both fill rules.
std::vector<Subpath> ClipOutlines(const std::vector<Subpath>& subpaths, const ClipRect& clip);

// The records a page collects while it is drawn, all allocated from the page context's
// private heap: band rows (filled by the band capture), raster rectangles and seen segments
// (drawing capture), vector paths and line segments (drawing capture, path joining).
// Points and rectangles are page pixels: origin top-left, y downwards.
#pragma once

#include <cstddef>

#include "platform/types.h"

// One stored output row: used is 1 when bits holds the row's 1-bit data.
struct RowEntry {
  INT used;
  BYTE* bits;
};

struct RasterRect {
  INT x;
  INT y;
  INT width;  // never negative
  INT height;
};

// The first segment of a captured subpath, or a single line: the key by which a replay of
// the same geometry in a later band is recognised.
struct SeenSegment {
  INT x1;
  INT y1;
  INT x2;
  INT y2;
};

struct PagePoint {
  INT x;
  INT y;
};

// A captured polyline; closed when its first and last points are equal.
struct VectorPath {
  INT pen;  // pen layer 0..6
  UINT count;
  PagePoint* points;  // owned
  VectorPath* next;
};

struct LineSegment {
  INT pen;
  INT x1;
  INT y1;
  INT x2;
  INT y2;
  LineSegment* next;
};

// A list with a sentinel head node; tail is the last node (the sentinel when empty).
struct PathList {
  VectorPath* head;
  VectorPath* tail;
};

struct SegmentList {
  LineSegment* head;
  LineSegment* tail;
};

// The polyline that segment joining is building: pen 7 while there is none.
struct PolylineUnderConstruction {
  INT pen;
  INT count;
  PagePoint* points;
};

// While the page is drawn: left, top, right, bottom, all zero while nothing was drawn.
// Once the fit check has finalised them, right holds the width and bottom the height.
struct DrawingBounds {
  INT left;
  INT top;
  INT right;
  INT bottom;
};

inline constexpr std::size_t kPathListCount = 7;

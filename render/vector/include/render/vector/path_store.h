// Filing captured polylines into the page's path lists, and the list handling that joining,
// ordering and emission share. Paths and their points live on the page context's heap.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "render/page_context.h"

// The list a path of `pen` goes to: the pen layer's Order on a colour page with vector
// ordering on, list 0 otherwise. A stored Order outside the seven lists also means list 0.
std::size_t PathListFor(const PageContext& page, INT pen);

// Appends a copy of the polyline to its list. Stores nothing (and returns false) when the
// heap has no memory, when there are no points or when the page's lists are absent.
bool AppendVectorPath(const PageContext& page, INT pen, UINT count, const PagePoint* points);

// Frees a path's points and the path itself.
void FreeVectorPath(HANDLE heap, VectorPath* path);

// Paths of a list, sentinel excluded.
std::size_t CountPaths(const PathList& list);

// Relinks a list from an array of its paths in their new order.
void RelinkPathList(PathList& list, VectorPath* const* paths, std::size_t count);

inline bool IsClosedPath(const VectorPath& path) {
  return path.count > 0 && path.points[0].x == path.points[path.count - 1].x &&
         path.points[0].y == path.points[path.count - 1].y;
}

void ReversePoints(PagePoint* points, UINT count);

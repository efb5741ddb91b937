// The order in which the paths of each list are cut. Lists keep their own order; only the
// paths inside one list move, and open paths may be reversed to start nearer the head.
#pragma once

#include <cstdint>

#include "render/page_context.h"

// By PathOptimize and InnerFirst: the start path (nearest the page's top-right corner) and
// the nearest-neighbour chain, by centres with CenterToCenter on and by end points otherwise;
// then, with InnerFirst on, each path moved in front of the first path that encloses it.
// False when memory ran short for a step, which then left its list as it was (or, for an
// enclosure, placed the path as though nothing enclosed it).
bool OrderPaths(const PageContext& page);

// The page's top-right corner in device pixels: x of the corner, its y being 0.
std::int64_t PageCornerX(const PageContext& page);

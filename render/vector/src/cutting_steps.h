// The steps of the cutting order, each on one list's paths gathered into an array.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "render/page_stores.h"

// Moves the path whose bounding-box corner (max x, min y) is nearest to (cornerX, 0) to the
// front; the earlier path wins a tie.
void MoveStartPathFirst(VectorPath** paths, std::size_t count, std::int64_t cornerX);

// From the front path on, each next path is the one whose centre is nearest to the centre
// of the path before it. Leaves the order as it is, and returns false, when there is no
// memory for the scan.
bool ChainByCentres(HANDLE heap, VectorPath** paths, std::size_t count);

// From the front path on, each next path is the one with an end nearest to the last point
// of the path before it; open paths are reversed as the scan finds their last point nearer.
// False, with the order as it is, when there is no memory for the scan.
bool ChainByEndPoints(HANDLE heap, VectorPath** paths, std::size_t count);

// Each path in front of the first already placed path whose region encloses it. False when
// memory ran short for a region or for the order itself.
bool OrderInnerFirst(HANDLE heap, VectorPath** paths, std::size_t count);

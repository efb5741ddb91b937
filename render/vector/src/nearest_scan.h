// The nearest-neighbour scans over the paths still to be placed, kept in capture order in
// plain 32-bit arrays. A placed path stays where it is with its coordinates set far away, so
// that it never wins and the order of the rest never changes; the arrays are compacted when
// half of them is placed. The scans go block by block: a block whose nearest distance does not
// beat the best so far cannot change the choice, and is passed over after a loop the compiler
// turns into vector code, built also for AVX2, which is used where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace nearest_scan {

// Coordinates inside this range keep every distance, also to a placed path, within 31 bits.
inline constexpr std::int64_t kNarrowLimit = std::int64_t{1} << 27;
inline constexpr INT kPlaced = INT{1} << 29;
inline constexpr std::size_t kBlock = 64;

inline bool Narrow(std::int64_t v) {
  return v > -kNarrowLimit && v < kNarrowLimit;
}

inline INT Distance(INT x1, INT y1, INT x2, INT y2) {
  const INT dx = x1 - x2;
  const INT dy = y1 - y2;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

// The smallest distance from (x, y) to the kBlock points at px, py.
INT BlockMin(const INT* px, const INT* py, INT x, INT y);

// The same for two points per entry, the nearer of them counting.
INT BlockMin2(const INT* ax, const INT* ay, const INT* bx, const INT* by, INT x, INT y);

}  // namespace nearest_scan

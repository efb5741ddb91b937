// The region of a path at device resolution: the pixels whose centres the polygon through
// its points (closed back to its first point) winds round a non-zero number of times. Kept
// as runs of pixels per row, so that one region can be tested against another row by row on
// the rows where it has pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "render/page_stores.h"

// Pixels [begin, end) of one row.
struct RegionSpan {
  std::int64_t begin;
  std::int64_t end;
};

// Where one region's rows are kept in a RegionSet; pixel bounds of its pixels, all empty
// (top == bottom) for a region without pixels.
struct RegionBounds {
  std::int64_t top;     // first row with pixels
  std::int64_t bottom;  // one past the last
  std::int64_t left;
  std::int64_t right;    // one past the rightmost pixel
  std::int64_t area;     // pixels
  std::size_t firstRow;  // index of its first row in the set's row table
  bool built;            // false when memory ran out while building it
};

class RegionSet {
 public:
  explicit RegionSet(HANDLE heap);
  RegionSet(const RegionSet&) = delete;
  RegionSet& operator=(const RegionSet&) = delete;
  ~RegionSet();

  // Builds the region of a polygon; false (the region not built) when memory ran out.
  bool Add(const PagePoint* points, UINT count);

  std::size_t size() const;
  const RegionBounds& Bounds(std::size_t region) const;

  // Whether every pixel of `inner` belongs to `outer`. An empty region lies within every
  // region; a region that could not be built lies within none and holds none.
  bool Within(std::size_t inner, std::size_t outer) const;

  struct Storage;

 private:
  Storage* storage_;
};

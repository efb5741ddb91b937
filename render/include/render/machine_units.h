// The machine's frame and units. Absolute coordinates are coarse units with y upwards from
// the bottom of the page; relative moves are fine steps. Both depend on the model and on
// the page resolution (the public DEVMODE's dmPrintQuality, dots per inch).
#pragma once

#include <cstdint>

#include "platform/devmode.h"

// Coarse units per inch.
int CoarseUnitsPerInch(std::int32_t modelIndex);

// Models whose machine x axis runs along the paper's width (axes swapped).
bool XExtentFromPaperWidth(std::int32_t modelIndex);

struct PageExtents {
  std::int64_t x;  // coarse units
  std::int64_t y;
};

// The page's extents in coarse units of the model.
PageExtents PageExtentsOf(std::int32_t modelIndex, const DEVMODEW& devmode);

// Same extents with an explicit number of units per inch, for writers that use another grid.
PageExtents PageExtentsAt(std::int32_t modelIndex, const DEVMODEW& devmode, int unitsPerInch);

// Fine steps per coarse unit: 1 where the model moves in coarse units only.
int FineStepsPerCoarseUnit(std::int32_t modelIndex, int printQuality);

// Models whose relative moves are in eighths of a coarse unit.
bool IsEighthStepModel(std::int32_t modelIndex);

enum class BorderFamily {
  Absolute,  // PD to each corner, PU for the fifth leg
  Relative,  // DD for the sides, DU for the fifth leg, in fine steps
  PerPath,   // DD for the sides, PU for the fifth leg
};
BorderFamily BorderFamilyOf(std::int32_t modelIndex);

// How device pixels become coarse units at the page's resolution: multiplied by k (1 when
// the page is rendered at the native resolution, 2 when every pixel is two units) up to
// 1016 dpi; above it one pixel is a fine step, divided down by 4 or 8, and models without
// fine steps have no mapping at all.
class CoarseMapping {
 public:
  CoarseMapping(std::int32_t modelIndex, int printQuality, bool nativeResolution);

  bool mapped() const { return mapped_; }
  // v in coarse units, integer division truncating toward zero.
  std::int64_t operator()(std::int64_t v) const {
    return multiplier_ != 0 ? v * multiplier_ : v / divisor_;
  }

 private:
  std::int64_t multiplier_ = 0;
  std::int64_t divisor_ = 1;
  bool mapped_ = true;
};

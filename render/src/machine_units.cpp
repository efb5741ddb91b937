/*
 * Derives the units of a page from the model index and print quality. The coarse units per inch
 * scale the page extents, while the model's range and the 1016 dpi threshold choose the fine steps
 * and the pixel-to-coarse mapping. The functions keep no state, so callers may use them in any
 * order.
 */
#include "render/machine_units.h"

namespace {

bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v >= low && v <= high;
}

}  // namespace

int CoarseUnitsPerInch(std::int32_t modelIndex) {
  switch (modelIndex) {
    case 23:
      return 1016;
    case 24:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
      return 500;
    case 26:
      return 250;
    default:
      return 1000;
  }
}

bool XExtentFromPaperWidth(std::int32_t modelIndex) {
  return modelIndex == 13 || modelIndex == 25 || modelIndex == 29;
}

PageExtents PageExtentsAt(std::int32_t modelIndex, const DEVMODEW& devmode, int unitsPerInch) {
  const std::int64_t length = devmode.dmPaperLength;
  const std::int64_t width = devmode.dmPaperWidth;
  const bool swapped = XExtentFromPaperWidth(modelIndex);
  const std::int64_t alongX = swapped ? width : length;
  const std::int64_t alongY = swapped ? length : width;
  // Paper sizes are in tenths of a millimetre, 254 to the inch: a length of 6000 at 1000 units
  // gives 23622, truncated.
  return {alongX * unitsPerInch / 254, alongY * unitsPerInch / 254};
}

PageExtents PageExtentsOf(std::int32_t modelIndex, const DEVMODEW& devmode) {
  return PageExtentsAt(modelIndex, devmode, CoarseUnitsPerInch(modelIndex));
}

bool IsEighthStepModel(std::int32_t modelIndex) {
  return InRange(modelIndex, 14, 30);
}

int FineStepsPerCoarseUnit(std::int32_t modelIndex, int printQuality) {
  if (IsEighthStepModel(modelIndex)) return 8;
  if ((modelIndex == 4 || modelIndex == 5) && printQuality > 1016) return 4;
  return 1;
}

BorderFamily BorderFamilyOf(std::int32_t modelIndex) {
  // These three also lie within 14 to 30, so they must be tested before the range.
  if (modelIndex == 25 || modelIndex == 26 || modelIndex == 30) return BorderFamily::PerPath;
  if (IsEighthStepModel(modelIndex)) return BorderFamily::Relative;
  return BorderFamily::Absolute;
}

CoarseMapping::CoarseMapping(std::int32_t modelIndex, int printQuality, bool nativeResolution) {
  if (printQuality <= 1016) {
    multiplier_ = nativeResolution ? 1 : 2;
  } else if (modelIndex == 4 || modelIndex == 5) {
    divisor_ = 4;
  } else if (IsEighthStepModel(modelIndex)) {
    divisor_ = 8;
  } else {
    // Callers must check mapped() before they scale by this mapping.
    mapped_ = false;
  }
}

/*
 * Writes the distance to feed the roll after a job, either worked out from the page and the
 * drawing's bounds or taken from a set length. The model picks the units per inch and the paper
 * side that runs along Y.
 */
#include <cstdint>
#include <limits>

#include "render/command_text.h"
#include "render/job_writers.h"

namespace {

struct RollGeometry {
  std::int64_t unitsPerInch;  // 0: the model has no roll feeder
  bool yAlongPaperLength;
};

RollGeometry RollGeometryOf(std::int32_t model) {
  switch (model) {
    case 12:
      return {1000, false};
    case 13:
      return {1000, true};
    case 27:
    case 28:
      return {500, false};
    default:
      return {0, false};
  }
}

}  // namespace

BOOL WriteRollFeed(const PageContext& page) {
  const RollGeometry roll = RollGeometryOf(page.settings.ModelIndex());
  std::int64_t distance = 0;
  if (page.settings.RollAuto() != 0) {
    const std::int64_t paper =
        roll.yAlongPaperLength ? page.devmode->dmPaperLength : page.devmode->dmPaperWidth;
    // A paper side of 4000 tenths of a millimetre at 1000 units per inch gives 15748.
    const std::int64_t extent = paper * roll.unitsPerInch / 254;
    std::int64_t top = page.pdev->Bounds.top;
    // Above 1016 dpi the bounds are divided by eight to match the extent's coarse units.
    if (page.devmode->dmPrintQuality >= 1017) top /= 8;
    distance = extent - top;
  } else {
    // RollLength is in millimetres: 10 tenths each.
    distance = std::int64_t{page.settings.RollLength()} * roll.unitsPerInch * 10 / 254;
  }
  // The check comes before the cast, since %d takes an int.
  if (distance < std::numeric_limits<int>::min() || distance > std::numeric_limits<int>::max()) {
    return FALSE;
  }
  return WriteCommand(page.pdev->DataFile, kRollFeedChars, Scramble::Yes, "PK%d;",
                      static_cast<int>(distance));
}

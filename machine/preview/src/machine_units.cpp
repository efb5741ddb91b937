/*
 * Looks up a model's coarse and fine units from fixed index ranges, then derives the pixel size
 * from the page resolution.
 */
#include "preview/machine_units.h"

namespace {

std::int32_t CoarsePerInch(std::int32_t model) {
  if (model == 23) return 1016;
  // Must precede the 24 to 30 range, which also contains 26.
  if (model == 26) return 250;
  if (model >= 24 && model <= 30) return 500;
  return 1000;
}

std::int32_t FinePerCoarse(std::int32_t model, std::int32_t resolution) {
  if (model == 4 || model == 5) return resolution > kCoarsePixelMaxResolution ? 4 : 1;
  if (model >= 14 && model <= 30) return 8;
  return 1;
}

}  // namespace

std::optional<MachineUnits> MachineUnitsForModel(std::int32_t modelIndex, std::int32_t resolution) {
  if (modelIndex < 0 || modelIndex > kHighestModelIndex) return std::nullopt;
  MachineUnits units;
  units.coarsePerInch = CoarsePerInch(modelIndex);
  units.finePerCoarse = FinePerCoarse(modelIndex, resolution);
  // Model 23 has 8 fine steps per pixel at 1000 dpi, but 1 at 1200.
  units.finePerPixel = resolution > kCoarsePixelMaxResolution ? 1 : units.finePerCoarse;
  return units;
}

// The units a machine reads its job in. A job does not name its model, so whoever looks
// at one says which machine it was meant for.
//
// Absolute moves ("PU", "PD") are in coarse units, relative moves ("DU", "DD") in fine
// steps. Raster lines and grade moves are in pixels of the page's output grid: one coarse
// unit each at page resolutions up to 1016 dpi, one fine step above.
#pragma once

#include <cstdint>
#include <optional>

struct MachineUnits {
  std::int32_t coarsePerInch = 1000;
  std::int32_t finePerCoarse = 1;
  std::int32_t finePerPixel = 1;  // fine steps per raster or grade pixel

  std::int64_t FinePerInch() const { return std::int64_t{coarsePerInch} * finePerCoarse; }
};

inline constexpr std::int32_t kHighestModelIndex = 31;
// The page resolution above which a device pixel is one fine step.
inline constexpr std::int32_t kCoarsePixelMaxResolution = 1016;

// The units of a model, for a job printed at the given page resolution (dpi); none for a
// model index outside 0..31.
std::optional<MachineUnits> MachineUnitsForModel(std::int32_t modelIndex,
                                                 std::int32_t resolution = 1000);

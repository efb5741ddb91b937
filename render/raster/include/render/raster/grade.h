// Grade engraving: every raster object becomes an image of depth levels, full depth inside
// its shapes and up to three steps rising toward their edges over GradeGradient pixels, and
// each scan line a series of absolute moves, "PU" without laser and "PP" at the power of
// the run's level. The section is "SCU;VS%d;", the moves of all objects and "OV;".
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"
#include "render/page_context.h"

// Levels the slope uses. GradeLevel below 2 would leave no slope level (and divide by 0
// in the power table): it counts as 2. Above 255 a level would read as white.
inline constexpr int kMinGradeLevel = 2;
inline constexpr int kMaxGradeLevel = 255;
int GradeLevelsOf(std::int32_t gradeLevel);

// GradeGradient raised to GradeLevel - 1 when it is below GradeLevel.
int GradeGradientOf(std::int32_t gradeGradient, int levels);

// Disc radius of slope level i (1 .. levels - 1): the gradient, falling by
// gradient / (levels - 1) from level to level.
std::int64_t GradeRadius(int gradient, int levels, int level);

struct GradePowerTable {
  std::array<std::int32_t, kMaxGradeLevel> power;  // levels 0 .. levels - 1
};
GradePowerTable GradePowerTableOf(std::int32_t gPower, std::int32_t topDepth, int levels);

// "SCU;VS%d;" with GSpeed of layer 0 and "OV;", scrambled. Non-zero on success.
BOOL WriteGradeStart(const PageContext& page);
BOOL WriteGradeEnd(const PageContext& page);

// Gives every ink pixel (0) of the level image the slope level of its distance to the
// nearest edge pixel (0 in `edges`): level i reaches GradeRadius(i) pixels, the highest
// level reaching a pixel wins, and pixels out of reach of every level keep full depth.
// White pixels stay white. The distances are exact Euclidean ones; the working memory is
// two bytes per pixel from `heap`. False when it cannot be had (the image is unchanged).
bool PaintGradeLevels(HANDLE heap, BYTE* levels, const BYTE* edges, std::int64_t width,
                      std::int64_t height, int gradient, int levelCount);

// The whole grade section. The number of objects, or -1 when a write or an allocation
// fails (after "OV;" has been attempted).
int GenerateGradeSection(const PageContext& page);

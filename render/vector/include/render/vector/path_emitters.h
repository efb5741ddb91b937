// Writing one path's moves into the data file, in the command style of the page's model and
// resolution. Every command is scrambled.
#pragma once

#include "platform/types.h"
#include "render/page_context.h"

enum class EmitterFamily {
  Absolute,     // "PU"/"PD" in coarse units
  QuarterStep,  // models 4 and 5 above 1016 dpi: relative moves in quarter units
  EighthStep,   // relative moves in eighths, continuous over the page
  PerPath,      // each path from an absolute start, then relative moves in eighths
};
EmitterFamily EmitterFamilyOf(std::int32_t modelIndex, int printQuality);

// Scales the points by the coefficients and writes them as the path's moves, the first with
// the head up and the rest with it down. False when a write fails, or when a coordinate or
// factor cannot be had (a coefficient or rotary factor that is no finite number, a scaled
// point outside the 32-bit range).
BOOL EmitPath(const PageContext& page, UINT count, const PagePoint* points);

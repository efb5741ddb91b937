// The job position: the box around the page's drawing in machine coordinates. It opens the
// data file, forms the border header, and the border outline is cut around it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/types.h"
#include "render/page_context.h"

// Lower-left corner and size in coarse units.
struct JobBox {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// The box of the finalised drawing bounds, scaled by the coefficients and, when asked, by the
// rotary factor. All zero above 1016 dpi on a model without coarse mapping. Nothing when a
// factor needed is not a finite number.
std::optional<JobBox> ComputeJobBox(const PageContext& page, bool applyRotary);

struct BorderPoint {
  std::int64_t x;
  std::int64_t y;
};

// The border outline: a start point, up to four sides cut with the laser on, and possibly a
// fifth leg with the laser off, by the locating mode.
struct BorderOutline {
  BorderPoint start;
  std::array<BorderPoint, 5> ends;  // end point of each leg
  int sides;                        // legs cut, 0 or 4
  bool fifthLeg;                    // ends[4] is reached with the laser off
};
BorderOutline BuildBorderOutline(const JobBox& box, std::int32_t locating);

// "POS" into the data file, "POS...;CUT;" (model 24: with "LQR") into the border header file,
// both scrambled; the border outline, plain, into the border file.
BOOL WriteJobPosition(const PageContext& page);

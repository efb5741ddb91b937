#include "render/job_position.h"

BorderOutline BuildBorderOutline(const JobBox& box, std::int32_t locating) {
  const std::int64_t x = box.x;
  const std::int64_t y = box.y;
  const std::int64_t w = box.width;
  const std::int64_t h = box.height;
  // Clockwise from the top left corner.
  const std::array<BorderPoint, 4> corners = {BorderPoint{x, y + h}, BorderPoint{x + w, y + h},
                                              BorderPoint{x + w, y}, BorderPoint{x, y}};

  BorderOutline outline{};
  if (locating < 0 || locating > 5) {
    outline.start = {0, 0};
    return outline;
  }
  // Top Right, Bottom Right and Bottom Left start at their corner; the others at top left.
  const std::size_t first = locating <= 3 ? static_cast<std::size_t>(locating) : 0;
  outline.start = corners[first];
  outline.sides = 4;
  for (std::size_t i = 0; i < 4; ++i) outline.ends[i] = corners[(first + 1 + i) % 4];
  if (locating == 4) {
    outline.fifthLeg = true;
    outline.ends[4] = {x + w / 2, y + h - h / 2};
  } else if (locating == 5) {
    outline.fifthLeg = true;
    outline.ends[4] = {0, 0};
  }
  return outline;
}

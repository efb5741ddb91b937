// Slope levels the plain way: discs painted around every edge pixel, level after level,
// on an image with a white margin of the gradient's width; then the pixels that were white
// are restored. The fast level painting must give exactly these levels.
#pragma once

#include <cstdint>
#include <vector>

enum class DiscArea {
  Whole,   // every disc in full, as the plain algorithm paints them
  Object,  // only the part inside the object, which is all a scan line reads
};

// `ink`: w x h bytes, 0 ink and 0xFF white. Returns the object's w x h levels.
std::vector<std::uint8_t> PaintLevelsWithDiscs(const std::vector<std::uint8_t>& ink, int w, int h,
                                               int gradeGradient, int gradeLevel,
                                               DiscArea area = DiscArea::Object);

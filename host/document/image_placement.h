// A document's image as the DrvStretchBlt of a printout: the bitmap and its target
// rectangle in page pixels. Placements that keep the image upright, flip it or turn it by a
// multiple of 90 degrees are exact (a flip is an inverted target, a quarter turn a
// transposed bitmap); any other turn or shear is drawn into a bitmap of its own, transparent
// around the image.
#pragma once

#include <cstdint>

#include "drawing.h"
#include "rect_clip.h"

// `matrix` (a b c d e f) maps the unit square, (0,0) at the first pixel, onto page pixels;
// `argb` holds width x height premultiplied pixels. Only the part inside `clip` is kept.
// False when nothing of the image is visible.
bool PlaceImage(const std::uint32_t* argb, int width, int height, const double matrix[6],
                const ClipRect& clip, BlitCall& call);

// Turned images get a bitmap of at most this many pixels; larger ones are made coarser.
inline constexpr double kTurnedBitmapPixels = 16.0 * 1024 * 1024;

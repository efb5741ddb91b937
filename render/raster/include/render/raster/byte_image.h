// Images of one byte per pixel, row after row: 0 ink, 0xFF white (and, in a level image,
// 1 and up for the slope levels). Grade engraving and the strengthened stamp work on them.
#pragma once

#include <cstdint>

#include "platform/types.h"

// For each of the n bits of `rowBits` (most significant first) that is 0, sets the
// matching byte of `destination` to 0; the other bytes keep their values.
void ExpandBitsToBytes(BYTE* destination, const BYTE* rowBits, std::int64_t n);

struct ImageArea {
  std::int64_t top;
  std::int64_t left;
  std::int64_t height;
  std::int64_t width;
};

// Fills the edge map (same size as the image): 0 for every ink pixel of the area with a
// white pixel among its eight neighbours, 0xFF for everything else. Neighbours outside the
// image count as white.
void MarkEdges(const BYTE* image, std::int64_t width, std::int64_t height, const ImageArea& area,
               BYTE* edges);

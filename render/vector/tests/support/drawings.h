// Generated drawings with fixed seeds: segments and paths whose ends meet often, nested and
// separate closed shapes, open paths and straight lines, over several pens.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "plain_model.h"

struct DrawingShape {
  int pens = 3;
  int grid = 6;      // end points fall on a grid x grid lattice, so that many of them meet
  int spacing = 10;  // pixels between lattice points
};

// Distinct segments (no exact duplicates, as the capture leaves them), some reversed.
std::vector<PlainSegment> RandomSegments(std::mt19937& rng, std::size_t count,
                                         const DrawingShape& shape);

// Open polylines of 2 to 5 points on the lattice, some of them closed by chance.
PlainList RandomPolylines(std::mt19937& rng, std::size_t count, const DrawingShape& shape);

// Closed shapes nested in each other and side by side (rectangles, triangles, stars that wind
// twice), open polylines and straight lines, small enough for pixel-by-pixel reference tests.
PlainList RandomFigures(std::mt19937& rng, std::size_t count, int pens, int extent);

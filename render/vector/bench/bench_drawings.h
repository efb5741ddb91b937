// Drawings the size of real jobs: chained outlines cut into segments or pieces and shuffled,
// hatch lines over a page, and nested closed contours, all from fixed seeds.
#pragma once

#include <cstddef>
#include <vector>

#include "plain_model.h"

// `count` segments forming chains of 20, in shuffled order, a third of them reversed.
std::vector<PlainSegment> ChainedSegments(std::size_t count, unsigned seed);

// `count` two-point pieces of chains, shuffled, a third reversed.
PlainList ChainPieces(std::size_t count, unsigned seed);

// `count` short hatch lines anywhere on a page of 20000 x 20000 pixels.
PlainList HatchLines(std::size_t count, unsigned seed);

// `count` closed contours in groups of four: an outline, two holes in it and a mark beside it,
// the groups on a grid over the page and shuffled.
PlainList NestedContours(std::size_t count, unsigned seed);

// The joining and ordering algorithms in their plain form: linear scans over the lists,
// quadratic nearest-neighbour searches, a pixel region built for every containment test.
// They are the reference the page's fast implementation must match exactly.
#pragma once

#include <cstdint>

#include "plain_model.h"

// Polylines in the order they are filed; each carries its pen.
PlainList PlainJoinSegments(std::vector<PlainSegment> segments);

void PlainJoinPaths(PlainList& list);

void PlainStartPath(PlainList& list, std::int64_t cornerX);
void PlainChainByCentres(PlainList& list);
void PlainChainByEndPoints(PlainList& list);
void PlainInnerFirst(PlainList& list);

struct PlainOrderSettings {
  bool optimize = false;
  bool centres = false;
  bool innerFirst = false;
  std::int64_t cornerX = 0;
};
void PlainOrder(PlainList& list, const PlainOrderSettings& settings);

// Pixel (px, py) belongs to the path's region: the polygon, closed back to its first point,
// winds round the pixel's centre a non-zero number of times.
bool PlainRegionHas(const PlainPath& path, std::int64_t px, std::int64_t py);
// Every pixel of inner's region is in outer's region.
bool PlainWithin(const PlainPath& inner, const PlainPath& outer);

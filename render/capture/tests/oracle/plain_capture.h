// The capture done the plain way: linear searches over the seen segments and the raster
// rectangles, merging by rescanning from the first rectangle after every merge. The
// reference the tests compare the hooks with, and the baseline of the benchmarks.
#pragma once

#include <array>
#include <vector>

#include "drawing.h"
#include "platform/devmode.h"
#include "settings/settings_record.h"

// False when the key was seen; otherwise appends it.
bool PlainRemember(std::vector<SeenSegment>& seen, const SeenSegment& key);

void PlainAddRasterRect(std::vector<RasterRect>& rects, const RasterRect& rect);

struct PlainPage {
  std::vector<SeenSegment> seen;
  std::vector<RasterRect> rects;
  std::array<std::vector<CapturedPath>, kPathListCount> lists;
  std::vector<LineSegment> segments;
  DrawingBounds bounds{};

  std::vector<CapturedPath> Paths() const;
};

// One band's replay of the drawing, as the hooks would capture it.
void PlainReplayBand(PlainPage& page, const Drawing& drawing, LONG bandTop,
                     const ConstSettingsView& settings, const DEVMODEW& devmode);

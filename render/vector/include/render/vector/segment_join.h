// Chaining the page's single line segments into polylines.
#pragma once

#include "render/page_context.h"

// Empties the segment list into paths filed by AppendVectorPath. A polyline starts with the
// first segment left and grows at its end by the first segment, in capture order, of its pen
// that touches its last point; when none does, it is reversed once (while segments remain)
// to grow from its other end. Each segment is used once. Without memory for the index the
// segments are filed unjoined, each as a path of its own. False when memory ran short
// anywhere: segments were filed unjoined, or a path could not be filed at all.
bool JoinSegments(const PageContext& page);

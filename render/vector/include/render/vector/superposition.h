// Superposition: a closed path is cut a little further than its start, so that the kerf
// closes cleanly. The overlap is given in millimetres and applied in the head's fine steps.
#pragma once

#include <cstdint>

#include "render/page_context.h"

// The SuperpositionLength text in fine steps of the page's model and resolution, truncated.
// The text is read by its leading decimal number, as every decimal text of the record; one
// that starts with no number, or a model without a fine step, gives 0; a length beyond the
// 32-bit range saturates.
INT SuperpositionLength(const PageContext& page);

// Fine steps per device pixel, as the overlap is measured.
std::int64_t SuperpositionStepsPerPixel(std::int32_t modelIndex, int printQuality);

// Lengthens a closed path of at least two points by SuperpositionSteps fine steps past its
// first point: copies of its points round to the segment where the length ends, then the
// point on that segment. When the length is not shorter than the whole outline the path is
// retraced once and then continued along its first segment, at most to its end. Open paths,
// lengths that are not positive, and a path whose points cannot grow stay as they are; the
// last of these returns false.
bool ExtendClosedPath(const PageContext& page, VectorPath* path);

// The capture stores at the start and end of a page.
#pragma once

#include "render/page_context.h"

// Prepares a page's capture stores: NativeResolution, BandTop 0, DrawingBounds zero, the row
// table when layer 0 is in AUTO, RAST or GRADE mode, no seen segments, the vector emission
// state, and the segment list and the seven path lists with their sentinels. Whatever an
// unfinished earlier page left behind is released first. False when memory runs out; then
// nothing of this page is left allocated.
bool StartCaptureStores(const PageContext& page);

// Band capture off, raster rectangles and seen segments freed: the last step of a page.
void ReleaseCaptureStores(OemPdev* pdev);

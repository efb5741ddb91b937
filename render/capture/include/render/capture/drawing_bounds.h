// The box around everything drawn on the page, in page pixels: left, top, right, bottom
// while the page is drawn, all zero while nothing was; left, top, width, height once
// finalised for the fit check.
#pragma once

#include "render/oem_pdev.h"

// Widens the bounds by a path's box (taken as it is when nothing was drawn yet).
void GrowDrawingBounds(DrawingBounds& bounds, const DrawingBounds& box);

// Like GrowDrawingBounds, except that an empty box (right <= left or bottom <= top) adds
// nothing.
void UniteDrawingBounds(DrawingBounds& bounds, const DrawingBounds& box);

// Folds the raster rectangles (empty ones add nothing) into the bounds, then turns right and
// bottom into width and height. Run once per page.
void FinalizeDrawingBounds(OemPdev* pdev);

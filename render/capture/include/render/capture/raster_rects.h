// The rectangles of the page's raster objects (bitmaps, text, fills) in page pixels. Repeats
// from later bands are dropped; a new rectangle absorbs every rectangle it overlaps, touches
// or comes within one pixel of, and the union takes the last place. The array never holds
// two rectangles that touch.
//
// Beside the array, in the same heap block, an index sorted by top edge finds the exact
// repeat and the rectangles near a new one, so adding does not rescan rectangles that cannot
// merge. Freeing RasterRects frees the index with it.
#pragma once

#include "render/oem_pdev.h"

// Adds a rectangle (width and height not negative; others are ignored). When the heap has
// no memory the rectangle is dropped, the array stays as it was and the result is false.
bool AddRasterRect(OemPdev* pdev, const RasterRect& rect);

// With two or more rectangles, leaves one: their bounding box.
void UnionAllRasterRects(OemPdev* pdev);

// Frees the array (and its index); the count becomes 0.
void FreeRasterRects(OemPdev* pdev);

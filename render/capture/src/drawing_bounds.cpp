/*
 * Keeps one box around the page's drawings. Boxes widen it while the page is drawn; at the end the
 * raster rectangles are folded in, while right and bottom are still edges, and only then become
 * width and height.
 */
#include "render/capture/drawing_bounds.h"

#include <algorithm>
#include <cstdint>

#include "page_pixels.h"

namespace {

// Four zeros stand for an empty page, so the first box replaces them instead of stretching to the
// origin.
bool NothingDrawn(const DrawingBounds& b) {
  return b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0;
}

}  // namespace

void GrowDrawingBounds(DrawingBounds& bounds, const DrawingBounds& box) {
  if (NothingDrawn(bounds)) {
    bounds = box;
    return;
  }
  bounds.left = std::min(bounds.left, box.left);
  bounds.top = std::min(bounds.top, box.top);
  bounds.right = std::max(bounds.right, box.right);
  bounds.bottom = std::max(bounds.bottom, box.bottom);
}

void UniteDrawingBounds(DrawingBounds& bounds, const DrawingBounds& box) {
  if (box.right <= box.left || box.bottom <= box.top) return;
  GrowDrawingBounds(bounds, box);
}

void FinalizeDrawingBounds(OemPdev* pdev) {
  DrawingBounds& bounds = pdev->Bounds;
  if (pdev->RasterRects != nullptr) {
    for (INT i = 0; i < pdev->RasterRectCount; ++i) {
      const RasterRect& r = pdev->RasterRects[i];
      UniteDrawingBounds(bounds, {r.x, r.y, SaturateToInt(std::int64_t{r.x} + r.width),
                                  SaturateToInt(std::int64_t{r.y} + r.height)});
    }
  }
  // Left 10 and right 110 give width 100; a second run would give 90.
  bounds.right = SaturateToInt(std::int64_t{bounds.right} - bounds.left);
  bounds.bottom = SaturateToInt(std::int64_t{bounds.bottom} - bounds.top);
}

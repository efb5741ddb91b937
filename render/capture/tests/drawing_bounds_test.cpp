/*
 * Checks how a page's bounds grow from single boxes and how finalizing turns them into a position
 * and a size. Bounds of four zeros mean that nothing has been drawn yet, so the first box replaces
 * them instead of being united with the origin.
 */
#include "render/capture/drawing_bounds.h"

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "drawing.h"
#include "render/capture/raster_rects.h"

namespace {

using DrawingBoundsTest = CaptureTest;

TEST_F(DrawingBoundsTest, GrowsFromNothing) {
  DrawingBounds b{};
  GrowDrawingBounds(b, {10, 20, 30, 40});
  EXPECT_EQ(b, (DrawingBounds{10, 20, 30, 40}));
  GrowDrawingBounds(b, {-5, 25, 20, 60});
  EXPECT_EQ(b, (DrawingBounds{-5, 20, 30, 60}));
}

TEST_F(DrawingBoundsTest, AnEmptyBoxAddsNothingToTheUnion) {
  DrawingBounds b{};
  UniteDrawingBounds(b, {10, 10, 10, 50});
  // Its bottom, 5, lies above its top, 10, so it counts as empty just like the box without width.
  UniteDrawingBounds(b, {10, 10, 50, 5});
  EXPECT_EQ(b, (DrawingBounds{0, 0, 0, 0}));
  UniteDrawingBounds(b, {10, 10, 11, 11});
  EXPECT_EQ(b, (DrawingBounds{10, 10, 11, 11}));
}

// A horizontal stroke has a box of no height; it is still drawn and its bounds stay.
TEST_F(DrawingBoundsTest, KeepsTheBoundsOfAFlatStrokeWhenMoreIsDrawn) {
  DrawingBounds b{};
  GrowDrawingBounds(b, {100, 50, 900, 50});
  // Only the added box is tested for emptiness; testing the held bounds as well would lose the
  // flat stroke.
  UniteDrawingBounds(b, {200, 60, 210, 70});
  EXPECT_EQ(b, (DrawingBounds{100, 50, 900, 70}));
}

TEST_F(DrawingBoundsTest, FinalizingFoldsInTheRasterRectanglesAndGivesWidthAndHeight) {
  pdev_->Bounds = {100, 100, 200, 150};
  AddRasterRect(pdev_, {50, 120, 10, 10});
  AddRasterRect(pdev_, {400, 400, 0, 30});  // empty: adds nothing
  FinalizeDrawingBounds(pdev_);
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{50, 100, 150, 50}));

  FreeRasterRects(pdev_);
  // Written anew because finalizing left a width and a height where right and bottom were;
  // finalizing twice would subtract the position again.
  pdev_->Bounds = {100, 100, 200, 150};
  FinalizeDrawingBounds(pdev_);
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{100, 100, 100, 50}));

  pdev_->Bounds = {};
  AddRasterRect(pdev_, {-10, -20, 30, 40});
  FinalizeDrawingBounds(pdev_);
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{-10, -20, 30, 40}));
}

}  // namespace

// The same page drawn in one band and in many bands, and the hooks against the plain capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "plain_capture.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_bounds.h"

namespace {

constexpr LONG kWidth = 2000;
constexpr LONG kHeight = 1500;

// A copy of what one page captured, taken before its stores are released so that pages drawn with
// different band heights can be compared.
struct Captured {
  std::vector<CapturedPath> paths;
  std::vector<LineSegment> segments;
  std::vector<RasterRect> rects;
  DrawingBounds bounds;
};

// Compares all four fields, so only equal rectangles tie and sorting two equal sets gives equal
// vectors.
bool Less(const RasterRect& a, const RasterRect& b) {
  return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
}

class BandReplayTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    devmode_.dmColor = DMCOLOR_COLOR;
    // With colour and ordering on, paths are filed by their layer's order. The orders run
    // backwards, layer 0 to list 6 and layer 1 to list 5, so a path filed by layer number would
    // land in the wrong list.
    settings().SetVectOrderEnabled(1);
    for (std::size_t layer = 0; layer < kPenLayerCount; ++layer) {
      settings().Layer(layer).SetOrder(static_cast<std::int32_t>(6 - layer));
    }
    SetLayerMode(2, LayerMode::SKIP);
    SetLayerMode(4, LayerMode::VECT);
    SetLayerMode(5, LayerMode::RAST);
  }

  // Draws the page band by band and checks it against the plain capture of the same bands.
  Captured Draw(const Drawing& drawing, LONG bandHeight) {
    StartPage();
    PlainPage plain;
    for (LONG top = 0; top < kHeight; top += bandHeight) {
      ReplayBand(surface(), drawing, top);
      // Both captures get the drawing before Band closes the band, since Band moves BandTop, on
      // which the hooks' page coordinates depend.
      PlainReplayBand(plain, drawing, top, page().settings, devmode_);
      const LONG h = std::min(bandHeight, kHeight - top);
      Band({}, kWidth, h, true);
    }
    // Taken before FinalizeDrawingBounds, which folds in the rectangles and replaces right and
    // bottom by width and height; the plain capture's bounds are not finalized.
    Captured captured = {CapturedPaths(*pdev_), CapturedSegments(*pdev_), Rects(), pdev_->Bounds};
    EXPECT_EQ(captured.paths, plain.Paths());
    EXPECT_EQ(captured.segments, plain.segments);
    EXPECT_EQ(captured.rects, plain.rects);
    EXPECT_EQ(captured.bounds, plain.bounds);
    EXPECT_EQ(Seen(), plain.seen);
    FinalizeDrawingBounds(pdev_);
    captured.bounds = pdev_->Bounds;
    // Sorted only after the comparison with the plain capture, which includes the order of the
    // rectangles.
    std::sort(captured.rects.begin(), captured.rects.end(), Less);
    ReleaseCaptureStores(pdev_);
    return captured;
  }
};

TEST_F(BandReplayTest, OneBandAndManyBandsCaptureTheSamePage) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const Drawing drawing = GenerateDrawing(seed, 300, kWidth, kHeight);
    const Captured whole = Draw(drawing, kHeight);
    ASSERT_FALSE(whole.paths.empty());
    ASSERT_FALSE(whole.rects.empty());
    // 9 rows give 167 bands, so many objects cross several borders; 512 gives three bands, the
    // last of 476 rows.
    for (LONG bandHeight : {9, 100, 512}) {
      SCOPED_TRACE(bandHeight);
      const Captured banded = Draw(drawing, bandHeight);
      EXPECT_EQ(banded.paths, whole.paths);
      EXPECT_EQ(banded.segments, whole.segments);
      EXPECT_EQ(banded.rects, whole.rects);  // the same set; merges may reorder it
      EXPECT_EQ(banded.bounds, whole.bounds);
    }
  }
}

TEST_F(BandReplayTest, RaisedBandsDropNothingOfAPageWithoutRaster) {
  // Layer 0 decides on raster objects, so VECT mode turns the rectangles off while strokes and
  // lines are still captured.
  SetLayerMode(0, LayerMode::VECT);
  const Drawing drawing = GenerateDrawing(99, 300, kWidth, kHeight);
  const Captured whole = Draw(drawing, kHeight);
  const Captured banded = Draw(drawing, 64);
  EXPECT_TRUE(banded.rects.empty());
  EXPECT_EQ(banded.paths, whole.paths);
  EXPECT_EQ(banded.segments, whole.segments);
}

}  // namespace

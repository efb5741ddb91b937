/*
 * Drives strokes and lines through the capture hooks with ReplayBand, then reads back what the
 * page context holds: paths by list, single segments, overall bounds and seen keys. The hooks turn
 * band coordinates into page coordinates by adding BandTop, so a test that replays a later band
 * sets pdev_->BandTop first. A test that wants the same geometry stored twice calls
 * StartCaptureStores in between, because keys left from the first replay would make it count as
 * already stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_hooks.h"
#include "render/capture/layer_from_color.h"

namespace {

constexpr ULONG kRed = 0x0000FF;
constexpr ULONG kCyan = 0xFFFF00;

POINTFIX P(LONG x, LONG y) {
  return TestPath::Pixel(x, y);
}

// The pen colours (0x00BBGGRR) select layers 1 to 6; black, any other colour and no brush
// fall on layer 0.
TEST(LayerFromColor, PenColoursSelectTheirLayersAndEverythingElseLayerZero) {
  // The match is on the whole value: 0x0000FE, one step from red, falls to layer 0.
  const struct {
    ULONG color;
    INT layer;
  } cases[] = {{0x000000, 0}, {0x0000FF, 1}, {0x00FF00, 2}, {0xFF0000, 3}, {0x00FFFF, 4},
               {0xFF00FF, 5}, {0xFFFF00, 6}, {0xFFFFFF, 0}, {0x0000FE, 0}, {0x01000000, 0}};
  for (const auto& c : cases) {
    const BRUSHOBJ brush{c.color, nullptr, 0};
    EXPECT_EQ(LayerFromColor(&brush), c.layer) << std::hex << c.color;
  }
  EXPECT_EQ(LayerFromColor(nullptr), 0);
}

class StrokeHooksTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    StartPage();
  }
  std::vector<CapturedPath> Paths() const { return CapturedPaths(*pdev_); }
};

TEST_F(StrokeHooksTest, AClosedRectangleEndsWhereItStarted) {
  const Stroke square{0,
                      {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
                        {P(10, 10), P(50, 10), P(50, 40), P(10, 40)}}}};
  ReplayBand(surface(), {square}, 0);
  // Closing the figure adds the start point again, so four given points are stored as five.
  EXPECT_EQ(
      Paths(),
      (std::vector<CapturedPath>{{0, 0, {{10, 10}, {50, 10}, {50, 40}, {10, 40}, {10, 10}}}}));
  EXPECT_EQ(CoreCalls(HookPosition::StrokePath), 0);
}

TEST_F(StrokeHooksTest, ChunksContinueTheirSubpathUntilTheNextBegins) {
  // The third chunk closes back to (0, 0) without PD_ENDSUBPATH, and its PD_BEZIERS points are
  // stored as plain points. The last chunk ends its subpath without PD_CLOSEFIGURE, so (100, 100)
  // is not repeated.
  const Stroke stroke{0,
                      {{PD_BEGINSUBPATH, {P(0, 0), P(1, 0)}},
                       {0, {P(2, 0)}},
                       {PD_CLOSEFIGURE | PD_BEZIERS, {P(3, 5), P(3, 6)}},
                       {PD_BEGINSUBPATH, {P(100, 100), P(110, 100)}},
                       {PD_ENDSUBPATH, {P(120, 90)}}}};
  ReplayBand(surface(), {stroke}, 0);
  EXPECT_EQ(Paths(),
            (std::vector<CapturedPath>{{0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 5}, {3, 6}, {0, 0}}},
                                       {0, 0, {{100, 100}, {110, 100}, {120, 90}}}}));
}

// 28.4 fixed point shifted right: -0.5 pixels is pixel -1, 7.9375 is 7.
TEST_F(StrokeHooksTest, PointsRoundTowardMinusInfinity) {
  // Dividing by 16 and rounding down takes -8 to -1, 127 to 7, -17 to -2, -1 to -1, 16 to 1 and 15
  // to 0.
  const Stroke stroke{0, {{PD_BEGINSUBPATH, {{-8, 127}, {-17, -1}, {16, 15}}}}};
  pdev_->BandTop = 0;
  ReplayBand(surface(), {stroke}, 0);
  EXPECT_EQ(Paths(), (std::vector<CapturedPath>{{0, 0, {{-1, 7}, {-2, -1}, {1, 0}}}}));
  // The bounds of a path take the points themselves, with no extra pixel at the right or bottom.
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{-2, -1, 1, 7}));
}

TEST_F(StrokeHooksTest, EachBandsReplayIsStoredOnce) {
  const Stroke stroke{0, {{PD_BEGINSUBPATH, {P(5, 50), P(5, 250)}}, {0, {P(60, 250)}}}};
  const Line line{0, 0, 150, 40, 150, {0, 150, 41, 151}};
  for (LONG top = 0; top < 400; top += 100) {
    pdev_->BandTop = top;
    // With top 100 the stroke's first point arrives at y -50, and adding BandTop gives 50 again,
    // the same page position as in the first band.
    ReplayBand(surface(), {stroke, line}, top);
  }
  EXPECT_EQ(Paths(), (std::vector<CapturedPath>{{0, 0, {{5, 50}, {5, 250}, {60, 250}}}}));
  EXPECT_EQ(CapturedSegments(*pdev_), (std::vector<LineSegment>{{0, 0, 150, 40, 150, nullptr}}));
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{0, 50, 60, 250}));
  // A chunk of a single point leaves a key with that point at both ends, here (60, 250).
  EXPECT_EQ(Seen(),
            (std::vector<SeenSegment>{{5, 50, 5, 250}, {60, 250, 60, 250}, {0, 150, 40, 150}}));
}

// In a later band a path that starts above the band is skipped even when its first segment
// was never seen (the core delivered it with the earlier band).
TEST_F(StrokeHooksTest, APathAboveTheBandIsNotStoredAgain) {
  pdev_->BandTop = 200;
  ReplayBand(surface(), {Stroke{0, {{PD_BEGINSUBPATH, {P(0, 150), P(0, 250)}}}}}, 200);
  EXPECT_TRUE(Paths().empty());
  // The skip comes before the key is remembered, so the path leaves no trace.
  EXPECT_TRUE(Seen().empty());
}

// Nothing lies above the first band but the outside of the page, which is kept as given.
TEST_F(StrokeHooksTest, APathAboveThePageIsRecordedAsGiven) {
  ReplayBand(surface(), {Stroke{0, {{PD_BEGINSUBPATH, {P(0, -30), P(10, -20)}}}}}, 0);
  EXPECT_EQ(Paths(), (std::vector<CapturedPath>{{0, 0, {{0, -30}, {10, -20}}}}));
}

struct ModeCase {
  LayerMode mode;
  bool kept;
};

TEST_F(StrokeHooksTest, AStrokeIsCutOnlyWhenItsLayerIsAutoOrVect) {
  const std::vector<ModeCase> cases = {{LayerMode::AUTO, true},
                                       {LayerMode::RAST, false},
                                       {LayerMode::GRADE, false},
                                       {LayerMode::VECT, true},
                                       {LayerMode::SKIP, false}};
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Fresh stores for each mode, so the counts and bounds below come from this replay alone.
    ASSERT_TRUE(StartCaptureStores(page()));
    SetLayerMode(1, c.mode);
    SetLayerMode(0, LayerMode::SKIP);  // another layer's mode does not matter
    ReplayBand(surface(),
               {Stroke{kRed, {{PD_BEGINSUBPATH, {P(1, 1), P(9, 9)}}}},
                Line{kRed, 3, 3, 7, 7, {3, 3, 8, 8}}},
               0);
    EXPECT_EQ(Paths().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(CapturedSegments(*pdev_).size(), c.kept ? 1u : 0u);
    EXPECT_EQ(pdev_->Bounds, c.kept ? (DrawingBounds{1, 1, 9, 9}) : (DrawingBounds{}));
    if (c.kept) {
      EXPECT_EQ(Paths()[0].pen, 1);
    }
  }
  // A stroke or line that is not kept is dropped rather than passed on to the core.
  EXPECT_EQ(CoreCalls(HookPosition::StrokePath), 0);
  EXPECT_EQ(CoreCalls(HookPosition::LineTo), 0);
}

TEST_F(StrokeHooksTest, TheListFollowsTheLayersOrderOnlyInColour) {
  settings().SetVectOrderEnabled(1);
  settings().Layer(6).SetOrder(4);
  const Drawing cyan = {Stroke{kCyan, {{PD_BEGINSUBPATH, {P(1, 1), P(2, 2)}}}}};
  devmode_.dmColor = DMCOLOR_COLOR;
  ReplayBand(surface(), cyan, 0);
  // List 4 comes from the order set for layer 6, while the pen stays 6; in monochrome the same
  // stroke lands in list 0.
  EXPECT_EQ(Paths(), (std::vector<CapturedPath>{{4, 6, {{1, 1}, {2, 2}}}}));

  ASSERT_TRUE(StartCaptureStores(page()));
  devmode_.dmColor = DMCOLOR_MONOCHROME;
  ReplayBand(surface(), cyan, 0);
  EXPECT_EQ(Paths(), (std::vector<CapturedPath>{{0, 6, {{1, 1}, {2, 2}}}}));
}

TEST_F(StrokeHooksTest, LinesAreKeptInOrderWithTheirBounds) {
  pdev_->BandTop = 1000;
  // The zero passed as band top leaves y unmoved, so BandTop alone shifts it: 2 becomes 1002. The
  // third line repeats the first and is dropped.
  ReplayBand(surface(),
             {Line{0, 1, 2, 3, 4, {1, 2, 4, 5}}, Line{kRed, 9, 9, 9, 9, {9, 9, 9, 9}},
              Line{0, 1, 2, 3, 4, {1, 2, 4, 5}}, Line{0, -5, 0, -5, 10, {-5, 0, -4, 11}}},
             0);
  EXPECT_EQ(CapturedSegments(*pdev_), (std::vector<LineSegment>{{0, 1, 1002, 3, 1004, nullptr},
                                                                {1, 9, 1009, 9, 1009, nullptr},
                                                                {0, -5, 1000, -5, 1010, nullptr}}));
  // The empty box of the dot adds nothing.
  EXPECT_EQ(pdev_->Bounds, (DrawingBounds{-5, 1000, 4, 1011}));
}

TEST_F(StrokeHooksTest, AnEmptyPathAndEmptyChunksLeaveNoPath) {
  ReplayBand(surface(), {Stroke{0, {}}, Stroke{0, {{PD_BEGINSUBPATH, {}}}}}, 0);
  EXPECT_TRUE(Paths().empty());
}

}  // namespace

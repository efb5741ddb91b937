/*
 * Sends raster calls through the driver hooks and checks two effects: the rectangle recorded for
 * the page, and whether the call reached the core, counted per hook position. ReplayBand turns a
 * RasterObject into the matching Drv call; some tests call a hook directly to see its result or to
 * pass a clip or a bare surface. SetUp starts the page, so a mode or BandTop changed in a test
 * applies to the calls that follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_hooks.h"

namespace {

class RasterHooksTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    StartPage();
  }
};

struct HookCase {
  RasterCall call;
  HookPosition position;
};

const std::vector<HookCase> kHooks = {
    {RasterCall::CopyBits, HookPosition::CopyBits},
    {RasterCall::BitBlt, HookPosition::BitBlt},
    {RasterCall::StretchBlt, HookPosition::StretchBlt},
    {RasterCall::StretchBltROP, HookPosition::StretchBltROP},
    {RasterCall::TextOut, HookPosition::TextOut},
    {RasterCall::Fill, HookPosition::StrokeAndFillPath},
};

TEST_F(RasterHooksTest, RecordTheirRectangleInPageCoordinatesAndLetTheCoreDraw) {
  for (const HookCase& hook : kHooks) {
    SCOPED_TRACE(static_cast<int>(hook.call));
    // Without this the next hook's equal rectangle would merge with the one already held, and a
    // hook that recorded nothing would go unnoticed.
    ReleaseCaptureStores(pdev_);
    pdev_->BandTop = 300;
    ReplayBand(surface(), {RasterObject{hook.call, {10, 20, 110, 70}, 0}}, 0);
    // The top edge moves by BandTop, 20 + 300 = 320, while x stays; right and bottom become a size
    // of 100 by 50.
    EXPECT_EQ(Rects(), (std::vector<RasterRect>{{10, 320, 100, 50}}));
    EXPECT_EQ(CoreCalls(hook.position), 1);
  }
}

TEST_F(RasterHooksTest, PassOnTheCoresResult) {
  RECTL target = {0, 0, 5, 5};
  EXPECT_EQ(DrvBitBlt(surface(), nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr,
                      nullptr, nullptr, 0xCCCC),
            kCoreResult);
  STROBJ string{};
  // Text other than a lone blank, which would be answered without calling the core.
  std::u16string text = u"ab";
  string.cGlyphs = 2;
  string.pwszOrg = text.data();
  string.rclBkGround = target;
  EXPECT_EQ(DrvTextOut(surface(), &string, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, 0),
            kCoreResult);
}

TEST_F(RasterHooksTest, WithLayerZeroInVectOrSkipModeNothingIsDrawnOrRecorded) {
  for (LayerMode mode : {LayerMode::VECT, LayerMode::SKIP}) {
    SetLayerMode(0, mode);
    for (const HookCase& hook : kHooks) {
      RECTL rect = {0, 0, 50, 50};
      // TRUE although nothing is drawn: the caller is told the call was handled, not that it
      // failed.
      EXPECT_EQ(DrvCopyBits(surface(), nullptr, nullptr, nullptr, &rect, nullptr), TRUE);
      ReplayBand(surface(), {RasterObject{hook.call, rect, 0}}, 0);
      EXPECT_EQ(CoreCalls(hook.position), 0);
    }
  }
  EXPECT_TRUE(Rects().empty());
}

// Raster objects belong to layer 0 whatever their colour.
TEST_F(RasterHooksTest, ARedBitmapFollowsLayerZero) {
  SetLayerMode(1, LayerMode::SKIP);
  RECTL rect = {0, 0, 8, 8};
  BRUSHOBJ red{0x0000FF, nullptr, 0};
  DrvBitBlt(surface(), nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &red, nullptr,
            0xF0F0);
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{0, 0, 8, 8}}));
  EXPECT_EQ(CoreCalls(HookPosition::BitBlt), 1);
}

TEST_F(RasterHooksTest, AnInvertedStretchTargetHasPositiveSize) {
  ReplayBand(surface(),
             {RasterObject{RasterCall::StretchBlt, {120, 90, 20, 30}, 0},
              RasterObject{RasterCall::StretchBltROP, {500, 400, 450, 300}, 0}},
             0);
  // Left and right, top and bottom are swapped in the input: 120 and 20 give x = 20 and a width of
  // 100, 90 and 30 give y = 30 and a height of 60.
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{20, 30, 100, 60}, {450, 300, 50, 100}}));
}

TEST_F(RasterHooksTest, TextIsWidenedByTheWidestGlyph) {
  ReplayBand(surface(), {RasterObject{RasterCall::TextOut, {100, 10, 200, 30}, 33, u"Hi there"}},
             0);
  // 33 / 8 = 4 on the left, 33 / 4 = 8 in all.
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{96, 10, 108, 20}}));
}

TEST_F(RasterHooksTest, TextPrefersTheClipBounds) {
  std::u16string text = u"clipped";
  STROBJ string{};
  string.cGlyphs = static_cast<ULONG>(text.size());
  string.pwszOrg = text.data();
  string.rclBkGround = {0, 0, 1000, 1000};
  CLIPOBJ clip{};
  clip.rclBounds = {10, 10, 20, 20};
  // The clip's 10 by 10 box replaces the 1000 by 1000 background. No font is passed, so there is
  // no glyph width to widen it by.
  DrvTextOut(surface(), &string, nullptr, &clip, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{10, 10, 10, 10}}));
}

TEST_F(RasterHooksTest, ALoneBlankIsNeitherDrawnNorRecorded) {
  ReplayBand(surface(), {RasterObject{RasterCall::TextOut, {0, 0, 10, 10}, 8, u" "}}, 0);
  EXPECT_TRUE(Rects().empty());
  EXPECT_EQ(CoreCalls(HookPosition::TextOut), 0);
  // Only a single blank is dropped; two blanks count as text. A widest glyph of 8 adds 1 on the
  // left and 2 in all, so 0..30 becomes x = -1 with a width of 32.
  ReplayBand(surface(),
             {RasterObject{RasterCall::TextOut, {0, 0, 30, 10}, 8, u"a b"},
              RasterObject{RasterCall::TextOut, {100, 0, 110, 10}, 8, u"  "}},
             0);
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{-1, 0, 32, 10}, {99, 0, 12, 10}}));
  EXPECT_EQ(CoreCalls(HookPosition::TextOut), 2);
}

TEST_F(RasterHooksTest, AnObjectOutsideThePageIsRecordedAsGiven) {
  pdev_->BandTop = 100;
  ReplayBand(surface(),
             {RasterObject{RasterCall::BitBlt, {-500, -400, -300, -350}, 0},
              RasterObject{RasterCall::CopyBits, {90000, 0, 90010, 10}, 0}},
             0);
  // Nothing is clipped to the page. BandTop is added as usual, so a top of -400 becomes -300, and
  // x = 90000 is kept.
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{-500, -300, 200, 50}, {90000, 100, 10, 10}}));
}

TEST_F(RasterHooksTest, ASurfaceWithoutAPageIsRefused) {
  SURFOBJ bare{};
  RECTL rect = {0, 0, 5, 5};
  // The bare surface carries no page data to record into. Copying reports failure, while stroking
  // a path reports success.
  EXPECT_EQ(DrvCopyBits(&bare, nullptr, nullptr, nullptr, &rect, nullptr), FALSE);
  EXPECT_EQ(DrvStrokePath(&bare, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), TRUE);
  EXPECT_EQ(CoreCalls(HookPosition::CopyBits), 0);
}

}  // namespace

/*
 * Checks the list of raster rectangles, in which a new one is united with those it overlaps,
 * touches or nearly touches. AddRasterRect is tried on small cases worked out by hand and then,
 * step by step, against PlainAddRasterRect on random ones. Comparisons include the order, since a
 * union takes the last place. The list lives in pdev_ and is freed between cases.
 */
#include "render/capture/raster_rects.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "plain_capture.h"

namespace {

class RasterRectsTest : public CaptureTest {
 protected:
  std::vector<RasterRect> AddAll(const std::vector<RasterRect>& rects) {
    for (const RasterRect& r : rects) AddRasterRect(pdev_, r);
    return Rects();
  }
};

struct MergeCase {
  const char* name;
  std::vector<RasterRect> added;
  std::vector<RasterRect> expected;
};

TEST_F(RasterRectsTest, MergesWhatTouchesOrLiesOnePixelApart) {
  // A rectangle already absorbed is no longer in the list, so repeating it is not ignored as a
  // duplicate: it merges with its union and moves that last. Empty rectangles merge by the same
  // distance: those at x = 0 and x = 1 become one of width 1, and x = 3 is two pixels from its
  // edge.
  const std::vector<MergeCase> cases = {
      {"the same bitmap in every band",
       {{10, 10, 5, 5}, {10, 10, 5, 5}, {10, 10, 5, 5}},
       {{10, 10, 5, 5}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
      {"touching", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
      {"one pixel apart", {{0, 0, 10, 10}, {11, 0, 10, 10}}, {{0, 0, 21, 10}}},
      {"two pixels apart", {{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 10, 10}, {12, 0, 10, 10}}},
      {"one pixel apart diagonally", {{0, 0, 10, 10}, {11, 11, 4, 4}}, {{0, 0, 15, 15}}},
      {"a third bridging the first two",
       {{0, 0, 10, 10}, {30, 0, 10, 10}, {9, 2, 22, 3}},
       {{0, 0, 40, 10}}},
      {"the union takes the last place",
       {{0, 0, 5, 5}, {100, 100, 5, 5}, {200, 0, 5, 5}, {6, 0, 5, 5}},
       {{100, 100, 5, 5}, {200, 0, 5, 5}, {0, 0, 11, 5}}},
      {"a repeat of an absorbed rectangle moves its union last",
       {{0, 0, 5, 5}, {6, 0, 5, 5}, {100, 0, 5, 5}, {6, 0, 5, 5}},
       {{100, 0, 5, 5}, {0, 0, 11, 5}}},
      {"empty rectangles one pixel from each other",
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}},
       {{0, 0, 1, 0}, {3, 0, 0, 0}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreeRasterRects(pdev_);
    EXPECT_EQ(AddAll(c.added), c.expected);
  }
}

// Many small rectangles in a small area, so that merges chain; order included.
TEST_F(RasterRectsTest, GivesWhatThePlainMergeGives) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // Sizes start at 0, so empty rectangles take part as well.
    std::uniform_int_distribution<INT> position(-50, 400), size(0, 12);
    FreeRasterRects(pdev_);
    std::vector<RasterRect> plain;
    std::vector<RasterRect> added;
    for (int i = 0; i < 300; ++i) {
      // From i = 14 on, every seventh rectangle repeats an earlier one, i = 14 that of index 7. By
      // then it may be held unchanged or absorbed, and both paths get used.
      const RasterRect r = i > 10 && i % 7 == 0 ? added[static_cast<std::size_t>(i / 2)]
                                                : RasterRect{position(random), position(random),
                                                             size(random), size(random)};
      added.push_back(r);
      AddRasterRect(pdev_, r);
      PlainAddRasterRect(plain, r);
      // Compared after each addition, so a failure names the step where the two lists first
      // differ.
      ASSERT_EQ(Rects(), plain) << "after " << i + 1;
    }
  }
}

TEST_F(RasterRectsTest, UnionOfAllLeavesTheBoundingBox) {
  UnionAllRasterRects(pdev_);
  EXPECT_TRUE(Rects().empty());
  AddRasterRect(pdev_, {5, 6, 7, 8});
  UnionAllRasterRects(pdev_);
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{5, 6, 7, 8}}));
  AddRasterRect(pdev_, {-100, 50, 10, 10});
  AddRasterRect(pdev_, {300, -20, 1, 1});
  UnionAllRasterRects(pdev_);
  // x runs from -100 to 301 and y from -20 to 60, hence 401 by 80.
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{-100, -20, 401, 80}}));
  // Further rectangles still merge with the union.
  AddRasterRect(pdev_, {302, 0, 3, 3});
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{-100, -20, 405, 80}}));
  FreeRasterRects(pdev_);
  EXPECT_EQ(pdev_->RasterRects, nullptr);
  EXPECT_EQ(pdev_->RasterRectCount, 0);
}

TEST_F(RasterRectsTest, ACountResetElsewhereStartsAfresh) {
  AddRasterRect(pdev_, {0, 0, 4, 4});
  AddRasterRect(pdev_, {50, 50, 4, 4});
  pdev_->RasterRectCount = 0;
  // Equals the first rectangle added before the reset. If the old entries were still searched, it
  // would be dropped as a repeat and the list would stay empty.
  AddRasterRect(pdev_, {0, 0, 4, 4});
  EXPECT_EQ(Rects(), (std::vector<RasterRect>{{0, 0, 4, 4}}));
}

}  // namespace

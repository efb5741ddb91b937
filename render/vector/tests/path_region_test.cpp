#include "render/vector/path_region.h"

#include <gtest/gtest.h>

#include <random>

#include "drawings.h"
#include "plain_algorithms.h"
#include "platform/heap.h"

namespace {

class PathRegionTest : public ::testing::Test {
 protected:
  void SetUp() override { heap_ = HeapCreate(0, 0, 0); }
  void TearDown() override { HeapDestroy(heap_); }
  HANDLE heap_ = nullptr;
};

void Add(RegionSet& set, const PlainPath& p) {
  set.Add(p.points.data(), static_cast<UINT>(p.points.size()));
}

TEST_F(PathRegionTest, PixelsAreThoseWhoseCentresAreWoundRound) {
  RegionSet set(heap_);
  Add(set, {0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}});  // 4 x 3 pixels
  Add(set, {0, {{0, 0}, {4, 4}}});                          // a line: none
  Add(set, {0, {{0, 0}, {10, 0}, {10, 1}, {0, 0}}});        // a sliver one row high
  // A star winds its middle twice: still inside by the non-zero rule.
  Add(set, {0, {{10, 0}, {20, 20}, {0, 7}, {20, 7}, {0, 20}, {10, 0}}});
  const RegionBounds& box = set.Bounds(0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 3);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.area, 12);
  EXPECT_EQ(set.Bounds(1).area, 0);
  EXPECT_EQ(set.Bounds(2).area, 5);  // centres right of x = 5 on its one row
  EXPECT_TRUE(set.Within(1, 0));
  EXPECT_FALSE(set.Within(0, 1));
  EXPECT_TRUE(PlainRegionHas({0, {{10, 0}, {20, 20}, {0, 7}, {20, 7}, {0, 20}, {10, 0}}}, 10, 10));
}

// Centres that lie exactly on a slanted edge, as polygon fill decides them: on the left
// edge inside, on the right edge outside. The parallelogram's edges run through the centre
// of pixel r - 1 (left) and r + 5 (right) on every row r.
TEST_F(PathRegionTest, ACentreOnALeftEdgeIsInsideAndOnARightEdgeOutside) {
  const PlainPath slanted = {0, {{-1, 0}, {3, 4}, {9, 4}, {5, 0}, {-1, 0}}};
  RegionSet set(heap_);
  Add(set, slanted);
  const RegionBounds& box = set.Bounds(0);
  EXPECT_EQ(box.left, -1);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.area, 24);
  struct Case {
    std::int64_t x, y;
    bool inside;
  };
  const Case cases[] = {{-1, 0, true}, {4, 0, true}, {5, 0, false}, {-2, 0, false},
                        {2, 3, true},  {7, 3, true}, {8, 3, false}, {1, 3, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlainRegionHas(slanted, c.x, c.y), c.inside) << c.x << "," << c.y;
  }
  // A pixel column on the left edge's centres lies within; one on the right edge's does not.
  Add(set, {0, {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}, {-1, 0}}});
  Add(set, {0, {{5, 0}, {6, 0}, {6, 1}, {5, 1}, {5, 0}}});
  EXPECT_TRUE(set.Within(1, 0));
  EXPECT_FALSE(set.Within(2, 0));
}

TEST_F(PathRegionTest, ContainmentMatchesThePixelDefinitionOnGeneratedFigures) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    const PlainList figures = RandomFigures(rng, 60, 1, 60);
    RegionSet set(heap_);
    for (const PlainPath& p : figures) Add(set, p);
    ASSERT_EQ(set.size(), figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
      std::int64_t area = 0;
      for (std::int64_t y = -1; y <= 61; ++y) {
        for (std::int64_t x = -1; x <= 61; ++x) area += PlainRegionHas(figures[i], x, y) ? 1 : 0;
      }
      ASSERT_EQ(set.Bounds(i).area, area) << "seed " << seed << " figure " << i;
      for (std::size_t j = 0; j < figures.size(); ++j) {
        ASSERT_EQ(set.Within(i, j), PlainWithin(figures[i], figures[j]))
            << "seed " << seed << ": " << figures[i] << " within " << figures[j];
      }
    }
  }
}

TEST_F(PathRegionTest, CoordinatesBeyondTheNarrowArithmeticGiveTheSameAnswers) {
  const int far = 1 << 29;  // past the range the narrow crossing arithmetic is used for
  RegionSet set(heap_);
  Add(set, {0, {{far, 0}, {far + 9, 0}, {far + 9, 9}, {far, 9}, {far, 0}}});
  Add(set, {0, {{far + 2, 2}, {far + 5, 3}, {far + 3, 6}, {far + 2, 2}}});
  EXPECT_EQ(set.Bounds(0).area, 81);
  EXPECT_EQ(set.Bounds(0).left, far);
  EXPECT_TRUE(set.Within(1, 0));
  EXPECT_FALSE(set.Within(0, 1));
}

}  // namespace

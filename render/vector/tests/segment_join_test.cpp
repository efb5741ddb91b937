/*
 * Drives JoinSegments and AppendVectorPath with hand-made segments, generated drawings and forced
 * allocation failures. The joining tests add segments to the page, join them and compare the filed
 * lists, where point direction and path order both count. PathStoreMemoryTest clears injected
 * faults in its teardown, so that a test that stops early leaves none armed for the next.
 */
#include "render/vector/segment_join.h"

#include <gtest/gtest.h>

#include <random>

#include "drawings.h"
#include "plain_algorithms.h"
#include "platform/fault.h"
#include "render/vector/path_store.h"
#include "vector_page.h"

namespace {

class SegmentJoinTest : public VectorPageTest {};

// The line starts as (0,0) to (10,0) and takes the second segment backwards to reach (10,10).
// Nothing fits there, so it is reversed, ends at (0,0), and the third segment takes it on to
// (0,5).
TEST_F(SegmentJoinTest, GrowsByEitherEndThenFromTheOtherSideAfterOneReversal) {
  AddSegment(0, {0, 0}, {10, 0});
  AddSegment(0, {10, 10}, {10, 0});
  AddSegment(0, {0, 0}, {0, 5});
  JoinSegments(page());
  EXPECT_EQ(List(0), (PlainList{{0, {{10, 10}, {10, 0}, {0, 0}, {0, 5}}}}));
  EXPECT_EQ(SegmentCount(), 0u);
  EXPECT_EQ(pdev_->Polyline.points, nullptr);
}

TEST_F(SegmentJoinTest, KeepsPensApart) {
  AddSegment(1, {0, 0}, {10, 0});
  AddSegment(2, {10, 0}, {20, 0});
  AddSegment(1, {20, 0}, {10, 0});
  JoinSegments(page());
  EXPECT_EQ(List(0), (PlainList{{1, {{20, 0}, {10, 0}, {0, 0}}}, {2, {{10, 0}, {20, 0}}}}));
}

// The second segment empties the pool, so there is nothing left to try at the other end and the
// line keeps the direction of its first segment.
TEST_F(SegmentJoinTest, ALineThatUsedTheLastSegmentIsNotReversed) {
  AddSegment(1, {0, 0}, {10, 0});
  AddSegment(1, {10, 0}, {10, 10});
  JoinSegments(page());
  EXPECT_EQ(List(0), (PlainList{{1, {{0, 0}, {10, 0}, {10, 10}}}}));
}

// The segment of pen 2 can never extend pen 1's line, yet its presence alone causes the reversal.
// Filed last, with no segments left, it keeps its own direction.
TEST_F(SegmentJoinTest, ReversesWhileSegmentsOfOtherPensRemain) {
  AddSegment(1, {0, 0}, {10, 0});
  AddSegment(2, {50, 50}, {60, 50});
  JoinSegments(page());
  EXPECT_EQ(List(0), (PlainList{{1, {{10, 0}, {0, 0}}}, {2, {{50, 50}, {60, 50}}}}));
}

TEST_F(SegmentJoinTest, FilesLinesByLayerOrderOnAColourPage) {
  devmode_.dmColor = DMCOLOR_COLOR;
  settings().SetVectOrderEnabled(1);
  settings().Layer(1).SetOrder(3);
  settings().Layer(2).SetOrder(99);  // a stored order outside the lists goes to list 0
  AddSegment(1, {0, 0}, {10, 0});
  AddSegment(2, {0, 0}, {10, 0});
  JoinSegments(page());
  EXPECT_EQ(List(3), (PlainList{{1, {{10, 0}, {0, 0}}}}));
  EXPECT_EQ(List(0), (PlainList{{2, {{0, 0}, {10, 0}}}}));
}

TEST_F(SegmentJoinTest, MatchesThePlainJoinOnGeneratedDrawings) {
  devmode_.dmColor = DMCOLOR_COLOR;
  settings().SetVectOrderEnabled(1);
  for (int pen = 0; pen < 7; ++pen)
    settings().Layer(static_cast<std::size_t>(pen)).SetOrder(pen % 3);
  const struct {
    unsigned seed;
    std::size_t count;
    DrawingShape shape;
  } cases[] = {
      {1, 50, {1, 4, 10}},   {2, 400, {3, 6, 10}}, {3, 2000, {3, 12, 5}},
      {4, 1500, {7, 5, 10}}, {5, 800, {2, 30, 3}}, {6, 3000, {1, 40, 1}},
  };
  for (const auto& c : cases) {
    std::mt19937 rng(c.seed);
    const std::vector<PlainSegment> segments = RandomSegments(rng, c.count, c.shape);
    AddSegments(segments);
    JoinSegments(page());

    std::array<PlainList, 7> expected;
    for (const PlainPath& p : PlainJoinSegments(segments)) {
      // The plain join returns one list for the whole drawing. Sharing its lines out in that order
      // gives the sequence each page list must hold.
      expected[PathListFor(page(), p.pen)].push_back(p);
    }
    const std::array<PlainList, 7> actual = Lists();
    for (std::size_t l = 0; l < 7; ++l) {
      ASSERT_EQ(actual[l], expected[l]) << "seed " << c.seed << " list " << l;
    }
    ResetLists();
  }
}

}  // namespace

namespace {

class PathStoreMemoryTest : public VectorPageTest {
 protected:
  void TearDown() override {
    LqResetFaults();
    VectorPageTest::TearDown();
  }
};

TEST_F(PathStoreMemoryTest, AFailedAllocationStoresNothing) {
  const PagePoint points[] = {{0, 0}, {5, 5}};
  for (unsigned n : {1u, 2u}) {  // the path record, then its points
    LqFailNth(LqFault::Allocation, n);
    EXPECT_FALSE(AppendVectorPath(page(), 0, 2, points));
    // List also checks that an empty list's tail is still at its head, so a half-linked record
    // would show up here.
    EXPECT_TRUE(List(0).empty());
  }
  LqResetFaults();
  EXPECT_FALSE(AppendVectorPath(page(), 0, 0, points));
  EXPECT_TRUE(List(0).empty());
}

TEST_F(PathStoreMemoryTest, WithoutMemoryToJoinSegmentsAreFiledAsTheyStand) {
  AddSegment(0, {0, 0}, {10, 0});
  AddSegment(0, {10, 0}, {10, 10});
  LqFailNth(LqFault::Allocation, 1);   // the array of segments
  EXPECT_FALSE(JoinSegments(page()));  // the caller learns that they were not joined
  EXPECT_EQ(List(0), (PlainList{{0, {{0, 0}, {10, 0}}}, {0, {{10, 0}, {10, 10}}}}));
  // The segments are used up on failure too, so joining again would not file them twice.
  EXPECT_EQ(SegmentCount(), 0u);
}

}  // namespace

/*
 * Holds the table of seen segments against a plain list of keys, then checks that freeing it and
 * zeroing its count both leave it empty. RememberSegment stores a key and tells whether it was
 * new, IsSeenSegment only asks, and Seen() copies the stored keys back in the order they came.
 */
#include "render/capture/seen_segments.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "plain_capture.h"

namespace {

using SeenSegmentsTest = CaptureTest;

TEST_F(SeenSegmentsTest, RecognisesEveryKeyItWasGivenInOrder) {
  // Few distinct coordinates, so keys repeat often; enough keys to grow the table many times.
  std::mt19937 random(7);
  std::uniform_int_distribution<INT> coordinate(-6, 6);
  std::vector<SeenSegment> plain;
  for (int i = 0; i < 6000; ++i) {
    const SeenSegment key = {coordinate(random), coordinate(random), coordinate(random),
                             coordinate(random) * 1000003};
    const bool fresh = PlainRemember(plain, key);
    ASSERT_EQ(IsSeenSegment(*pdev_, key), !fresh);
    ASSERT_EQ(RememberSegment(pdev_, key), fresh ? SegmentKey::Remembered : SegmentKey::Seen);
    ASSERT_TRUE(IsSeenSegment(*pdev_, key));
  }
  EXPECT_EQ(Seen(), plain);
}

TEST_F(SeenSegmentsTest, FreeingForgetsEverything) {
  EXPECT_EQ(RememberSegment(pdev_, {1, 2, 3, 4}), SegmentKey::Remembered);
  FreeSeenSegments(pdev_);
  EXPECT_EQ(pdev_->SeenSegments, nullptr);
  EXPECT_EQ(pdev_->SeenSegmentCount, 0);
  EXPECT_FALSE(IsSeenSegment(*pdev_, {1, 2, 3, 4}));
  EXPECT_EQ(RememberSegment(pdev_, {1, 2, 3, 4}), SegmentKey::Remembered);
}

TEST_F(SeenSegmentsTest, ACountResetElsewhereForgetsEverything) {
  for (INT i = 0; i < 40; ++i) RememberSegment(pdev_, {i, i, i, i});
  pdev_->SeenSegmentCount = 0;
  // The key {3, 3, 3, 3} was among the forty stored above, so a lookup that went by leftover table
  // entries instead of the zero count would still find it.
  EXPECT_FALSE(IsSeenSegment(*pdev_, {3, 3, 3, 3}));
  EXPECT_EQ(RememberSegment(pdev_, {3, 3, 3, 3}), SegmentKey::Remembered);
  EXPECT_EQ(Seen(), (std::vector<SeenSegment>{{3, 3, 3, 3}}));
}

}  // namespace

// The heap running out at any point of a page: records are dropped, the stores stay sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "plain_capture.h"
#include "platform/fault.h"
#include "render/capture/capture_page.h"
#include "render/capture/raster_rects.h"
#include "render/capture/seen_segments.h"
#include "render/page_lists.h"

namespace {

constexpr LONG kWidth = 800;
constexpr LONG kHeight = 600;
constexpr LONG kBand = 150;

bool Touch(const RasterRect& a, const RasterRect& b) {
  return std::int64_t{b.x} < std::int64_t{a.x} + a.width + 2 &&
         std::int64_t{a.x} < std::int64_t{b.x} + b.width + 2 &&
         std::int64_t{b.y} < std::int64_t{a.y} + a.height + 2 &&
         std::int64_t{a.y} < std::int64_t{b.y} + b.height + 2;
}

bool Less(const PagePoint& a, const PagePoint& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

class AllocationFailureTest : public CaptureTest {
 protected:
  void Render(const Drawing& drawing) {
    for (LONG top = 0; top < kHeight; top += kBand) {
      ReplayBand(surface(), drawing, top);
      Band({}, kWidth, kBand, true);
    }
  }

  void ExpectSoundLists() {
    for (const PathList& list : pdev_->PathLists) {
      const VectorPath* last = list.head;
      while (last->next != nullptr) {
        EXPECT_GT(last->next->count, 0u);
        last = last->next;
      }
      EXPECT_EQ(list.tail, last);
    }
    const LineSegment* last = pdev_->Segments.head;
    while (last->next != nullptr) last = last->next;
    EXPECT_EQ(pdev_->Segments.tail, last);
  }
};

TEST_F(AllocationFailureTest, AnyFailedAllocationDropsARecordAndNothingElse) {
  const Drawing drawing = GenerateDrawing(5, 120, kWidth, kHeight);
  StartPage();
  PlainPage plain;
  for (LONG top = 0; top < kHeight; top += kBand) {
    PlainReplayBand(plain, drawing, top, page().settings, devmode_);
  }
  const std::vector<CapturedPath> allPaths = plain.Paths();
  std::vector<PagePoint> allPoints;
  for (const CapturedPath& path : allPaths) {
    allPoints.insert(allPoints.end(), path.points.begin(), path.points.end());
  }
  std::sort(allPoints.begin(), allPoints.end(), Less);
  LqResetFaults();
  Render(drawing);
  const unsigned allocations = LqFaultCount(LqFault::Allocation);
  ASSERT_GT(allocations, 50u);

  for (unsigned n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(n);
    StartPage();
    LqFailNth(LqFault::Allocation, n);
    Render(drawing);
    LqResetFaults();

    ExpectSoundLists();
    // A whole path, or, when a key could not be remembered and a later band delivered its
    // chunk again, a piece of one: never a point the drawing does not have.
    for (const CapturedPath& path : CapturedPaths(*pdev_)) {
      if (std::find(allPaths.begin(), allPaths.end(), path) != allPaths.end()) continue;
      for (const PagePoint& point : path.points) {
        EXPECT_TRUE(std::binary_search(allPoints.begin(), allPoints.end(), point, Less)) << path;
      }
    }
    for (const LineSegment& segment : CapturedSegments(*pdev_)) {
      EXPECT_NE(std::find(plain.segments.begin(), plain.segments.end(), segment),
                plain.segments.end());
    }
    const std::vector<RasterRect> rects = Rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(Touch(rects[i], rects[j])) << rects[i] << rects[j];
      }
    }
    std::vector<SeenSegment> seen = Seen();
    for (const SeenSegment& key : seen) EXPECT_TRUE(IsSeenSegment(*pdev_, key));
    EXPECT_LE(pdev_->RowCount, pdev_->RowCapacity);
    for (INT k = 0; k < pdev_->RowCount; ++k) {
      EXPECT_EQ(pdev_->RowTable[k].used, pdev_->RowTable[k].bits != nullptr ? 1 : 0);
    }

    // The stores still take records after the failure.
    AddRasterRect(pdev_, {5000, 5000, 1, 1});
    EXPECT_EQ(Rects().back(), (RasterRect{5000, 5000, 1, 1}));
    EXPECT_EQ(RememberSegment(pdev_, {-9, -9, -9, -9}), SegmentKey::Remembered);

    ReleaseCaptureStores(pdev_);
    FreeRowTable(pdev_);
    FreePageLists(pdev_);
  }
}

}  // namespace

// The heap running out at any point of a page: records are dropped, the page knows it, and
// the stores stay sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "capture_fixture.h"
#include "drawing.h"
#include "plain_capture.h"
#include "platform/fault.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_hooks.h"
#include "render/capture/raster_rects.h"
#include "render/capture/seen_segments.h"
#include "render/page_lists.h"
#include "test_path.h"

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

TEST_F(AllocationFailureTest, AnyFailedAllocationDropsARecordAndMarksThePage) {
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
  ASSERT_EQ(pdev_->OutOfMemory, 0);
  const std::vector<CapturedPath> cleanPaths = CapturedPaths(*pdev_);
  const std::vector<LineSegment> cleanSegments = CapturedSegments(*pdev_);
  const std::vector<RasterRect> cleanRects = Rects();
  ReleaseCaptureStores(pdev_);
  FreeRowTable(pdev_);
  FreePageLists(pdev_);
  unsigned lost = 0;

  for (unsigned n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(n);
    StartPage();
    LqFailNth(LqFault::Allocation, n);
    Render(drawing);
    LqResetFaults();

    // A page that lost nothing holds exactly what the page without faults holds; a loss
    // marks the page, so that it makes no job.
    if (pdev_->OutOfMemory == 0) {
      EXPECT_EQ(CapturedPaths(*pdev_), cleanPaths);
      EXPECT_EQ(CapturedSegments(*pdev_), cleanSegments);
      EXPECT_EQ(Rects(), cleanRects);
    } else {
      ++lost;
    }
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
  EXPECT_GT(lost, 0u);
}

// A call whose record the heap cannot hold answers the core with FALSE, is not drawn, and
// marks the page; the same call with memory to spare is kept.
TEST_F(AllocationFailureTest, ACallThatCannotBeKeptFailsAndMarksThePage) {
  struct Case {
    const char* name;
    std::function<BOOL(SURFOBJ*)> call;
    HookPosition drawnBy;  // the core function a kept call reaches (StrokePath: none)
  };
  const auto stroke = [](SURFOBJ* surface) {
    TestPath path(
        {{PD_BEGINSUBPATH | PD_ENDSUBPATH,
          {TestPath::Pixel(10, 10), TestPath::Pixel(200, 10), TestPath::Pixel(200, 90)}}});
    BRUSHOBJ red{0x0000FF, nullptr, 0};
    return DrvStrokePath(surface, path.get(), nullptr, nullptr, &red, nullptr, nullptr, 0);
  };
  const auto line = [](SURFOBJ* surface) {
    BRUSHOBJ red{0x0000FF, nullptr, 0};
    RECTL bounds{10, 10, 201, 91};
    return DrvLineTo(surface, nullptr, &red, 10, 10, 200, 90, &bounds, 0);
  };
  const auto bitblt = [](SURFOBJ* surface) {
    RECTL rect{10, 10, 200, 90};
    return DrvBitBlt(surface, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr,
                     nullptr, 0xCCCC);
  };
  const Case cases[] = {{"stroke", stroke, HookPosition::StrokePath},
                        {"line", line, HookPosition::LineTo},
                        {"bitblt", bitblt, HookPosition::BitBlt}};
  SetLayerMode(0, LayerMode::AUTO);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartPage();
    LqResetFaults();
    EXPECT_NE(c.call(surface()), FALSE);
    const unsigned allocations = LqFaultCount(LqFault::Allocation);
    ASSERT_GT(allocations, 0u);
    EXPECT_EQ(pdev_->OutOfMemory, 0);

    for (unsigned n = 1; n <= allocations; ++n) {
      SCOPED_TRACE(n);
      StartPage();
      const int drawn = CoreCalls(c.drawnBy);
      LqFailNth(LqFault::Allocation, n);
      EXPECT_EQ(c.call(surface()), FALSE);
      LqResetFaults();
      EXPECT_EQ(pdev_->OutOfMemory, 1);
      EXPECT_EQ(CoreCalls(c.drawnBy), drawn);
    }
    ReleaseCaptureStores(pdev_);
    FreeRowTable(pdev_);
    FreePageLists(pdev_);
  }
}

}  // namespace

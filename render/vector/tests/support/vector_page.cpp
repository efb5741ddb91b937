/*
 * Lets tests fill a page's segment and path lists, run code on them and read the results back as
 * plain values. The lists are started after the base class has set up the device and freed before
 * it is torn down. Each list begins with a head node that carries no data, so items start at
 * head->next and new ones are linked behind tail.
 */
#include "vector_page.h"

#include <algorithm>

#include "platform/heap.h"
#include "render/job_files.h"
#include "render/page_lists.h"
#include "render/vector/path_store.h"

void VectorPageTest::SetUp() {
  JobTest::SetUp();
  ASSERT_TRUE(StartPageLists(pdev_));
}

void VectorPageTest::TearDown() {
  // TearDown also runs after a failed assertion in SetUp, when there may be no device.
  if (pdev_ != nullptr) FreePageLists(pdev_);
  JobTest::TearDown();
}

// A failed ASSERT returns from this helper only; the calling test runs on.
void VectorPageTest::AddPath(int pen, const std::vector<PagePoint>& points) {
  ASSERT_TRUE(AppendVectorPath(page(), pen, static_cast<UINT>(points.size()), points.data()));
}

void VectorPageTest::AddPaths(const PlainList& paths) {
  for (const PlainPath& p : paths) AddPath(p.pen, p.points);
}

void VectorPageTest::AddSegment(int pen, PagePoint a, PagePoint b) {
  auto* s =
      static_cast<LineSegment*>(HeapAlloc(pdev_->Heap, HEAP_ZERO_MEMORY, sizeof(LineSegment)));
  ASSERT_NE(s, nullptr);
  *s = {pen, a.x, a.y, b.x, b.y, nullptr};
  pdev_->Segments.tail->next = s;
  pdev_->Segments.tail = s;
}

void VectorPageTest::AddSegments(const std::vector<PlainSegment>& segments) {
  for (const PlainSegment& s : segments) AddSegment(s.pen, s.a, s.b);
}

// Builds the records by hand instead of calling AppendVectorPath, and appends to whatever the list
// already holds. The caller picks the list directly, whatever the pen.
void VectorPageTest::LoadList(std::size_t list, const PlainList& paths) {
  PathList& l = pdev_->PathLists[list];
  for (const PlainPath& p : paths) {
    auto* path =
        static_cast<VectorPath*>(HeapAlloc(pdev_->Heap, HEAP_ZERO_MEMORY, sizeof(VectorPath)));
    ASSERT_NE(path, nullptr);
    path->pen = p.pen;
    path->count = static_cast<UINT>(p.points.size());
    path->points =
        static_cast<PagePoint*>(HeapAlloc(pdev_->Heap, 0, p.points.size() * sizeof(PagePoint)));
    ASSERT_NE(path->points, nullptr);
    std::copy(p.points.begin(), p.points.end(), path->points);
    l.tail->next = path;
    l.tail = path;
  }
}

PlainList VectorPageTest::List(std::size_t list) const {
  PlainList out;
  const PathList& l = pdev_->PathLists[list];
  for (const VectorPath* p = l.head->next; p != nullptr; p = p->next) {
    out.push_back({p->pen, std::vector<PagePoint>(p->points, p->points + p->count)});
    // Reading a list also checks its tail, which must be the last node, or the head when the list
    // is empty. A wrong tail would misplace the next append.
    if (p->next == nullptr) {
      EXPECT_EQ(l.tail, p) << "tail of list " << list;
    }
  }
  if (out.empty()) {
    EXPECT_EQ(l.tail, l.head) << "tail of empty list " << list;
  }
  return out;
}

std::array<PlainList, 7> VectorPageTest::Lists() const {
  std::array<PlainList, 7> lists;
  for (std::size_t i = 0; i < lists.size(); ++i) lists[i] = List(i);
  return lists;
}

std::size_t VectorPageTest::SegmentCount() const {
  std::size_t n = 0;
  for (const LineSegment* s = pdev_->Segments.head->next; s != nullptr; s = s->next) ++n;
  return n;
}

// Pointers into the old lists must not be used after this call; tests copy what they need with
// List first.
void VectorPageTest::ResetLists() {
  FreePageLists(pdev_);
  ASSERT_TRUE(StartPageLists(pdev_));
}

void VectorPageTest::RestartPage() {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  pdev_->CurrentPen = kNoPen;
  pdev_->FirstMove = 1;
}

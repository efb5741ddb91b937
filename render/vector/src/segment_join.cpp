/*
 * Joins a page's loose line segments into polylines wherever segments of one pen share an end
 * point, and files the results as vector paths. JoinSegments numbers the segments and indexes both
 * ends of each; JoinIndexed then grows one polyline at a time from the earliest unused segment.
 * When memory runs short, segments are filed singly instead and the result is false. The captured
 * segments are freed at the end either way.
 */
#include "render/vector/segment_join.h"

#include <cstdint>

#include "endpoint_index.h"
#include "heap_array.h"
#include "platform/heap.h"
#include "render/vector/path_store.h"

namespace {

bool SamePoint(PagePoint a, PagePoint b) {
  return a.x == b.x && a.y == b.y;
}

PagePoint StartOf(const LineSegment& s) {
  return {s.x1, s.y1};
}
PagePoint EndOf(const LineSegment& s) {
  return {s.x2, s.y2};
}

// The polyline being built, in the page context's construction record.
class Polyline {
 public:
  explicit Polyline(OemPdev* pdev) : pdev_(pdev) {}
  ~Polyline() {
    if (pdev_->Polyline.points != nullptr) HeapFree(pdev_->Heap, 0, pdev_->Polyline.points);
    // The record outlives this object, so it must not keep a pointer to the freed block.
    pdev_->Polyline = {kNoPen, 0, nullptr};
  }

  bool Start(INT pen, PagePoint a, PagePoint b) {
    pdev_->Polyline.pen = pen;
    // Only the count is reset: the block and its capacity serve the next polyline too.
    pdev_->Polyline.count = 0;
    return Append(a) && Append(b);
  }
  bool Append(PagePoint p) {
    PolylineUnderConstruction& line = pdev_->Polyline;
    if (static_cast<std::size_t>(line.count) == capacity_) {
      const std::size_t grown = capacity_ == 0 ? 16 : capacity_ * 2;
      void* block = line.points == nullptr
                        ? HeapAlloc(pdev_->Heap, 0, grown * sizeof(PagePoint))
                        : HeapReAlloc(pdev_->Heap, 0, line.points, grown * sizeof(PagePoint));
      // A failed HeapReAlloc leaves the old block valid, so the points gathered so far can still
      // be filed.
      if (block == nullptr) return false;
      line.points = static_cast<PagePoint*>(block);
      capacity_ = grown;
    }
    line.points[line.count++] = p;
    return true;
  }
  PagePoint Last() const { return pdev_->Polyline.points[pdev_->Polyline.count - 1]; }
  void Reverse() { ReversePoints(pdev_->Polyline.points, Count()); }
  UINT Count() const { return static_cast<UINT>(pdev_->Polyline.count); }
  const PagePoint* Points() const { return pdev_->Polyline.points; }

 private:
  OemPdev* pdev_;
  std::size_t capacity_ = 0;
};

void FileUnjoined(const PageContext& page, const LineSegment& s) {
  const PagePoint points[2] = {StartOf(s), EndOf(s)};
  AppendVectorPath(page, s.pen, 2, points);
}

void FreeSegments(OemPdev* pdev) {
  SegmentList& list = pdev->Segments;
  LineSegment* node = list.head->next;
  while (node != nullptr) {
    LineSegment* next = node->next;
    HeapFree(pdev->Heap, 0, node);
    node = next;
  }
  list.head->next = nullptr;
  list.tail = list.head;
}

// Files each segment as a path of its own.
void FileAllUnjoined(const PageContext& page, const HeapArray<LineSegment*>& segments) {
  for (std::size_t i = 0; i < segments.size(); ++i) FileUnjoined(page, *segments[i]);
}

// False when memory ran short: segments were filed unjoined, or lost.
bool JoinIndexed(const PageContext& page, HeapArray<LineSegment*>& segments, EndpointIndex& index) {
  const std::size_t n = segments.size();
  HeapArray<std::uint8_t> used(page.pdev->Heap, n);
  if (!used.ok()) {
    FileAllUnjoined(page, segments);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) used[i] = 0;
  const auto gone = [&used](std::uint32_t item) { return used[item] != 0; };

  Polyline line(page.pdev);
  bool complete = true;
  std::size_t remaining = n;
  // Flags in used are never cleared, so first only moves forward, and remaining > 0 guarantees
  // that it meets an unused segment before n.
  std::size_t first = 0;
  while (remaining > 0) {
    while (used[first] != 0) ++first;
    const LineSegment& seed = *segments[first];
    used[first] = 1;
    --remaining;
    if (!line.Start(seed.pen, StartOf(seed), EndOf(seed))) {
      FileUnjoined(page, seed);
      complete = false;
      continue;
    }
    // The line grows at its last point, then is turned round once to grow at the other end. With
    // (0,0)-(1,0) as seed, (2,0)-(1,0) adds (2,0); if nothing else touches there, the line becomes
    // (2,0), (1,0), (0,0), and (0,0)-(0,5) adds (0,5).
    bool reversed = false;
    for (;;) {
      const PagePoint last = line.Last();
      std::uint32_t item = 0;
      if (index.First(seed.pen, last, gone, item)) {
        const LineSegment& s = *segments[item];
        // Its start touching grows the line by its end, else it touches by its end.
        const PagePoint next = SamePoint(StartOf(s), last) ? EndOf(s) : StartOf(s);
        if (!line.Append(next)) {
          complete = false;
          break;  // the segment stays for a later polyline
        }
        used[item] = 1;
        --remaining;
        continue;
      }
      // With no segment left a reversal could gain nothing and would only flip the cutting
      // direction.
      if (remaining > 0 && !reversed) {
        line.Reverse();
        reversed = true;
        continue;
      }
      break;
    }
    // The call stands before && so that the polyline is filed even when complete is already false.
    complete = AppendVectorPath(page, seed.pen, line.Count(), line.Points()) && complete;
  }
  return complete;
}

}  // namespace

bool JoinSegments(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  if (pdev->Segments.head == nullptr || pdev->Segments.head->next == nullptr) return true;
  HeapArray<LineSegment*> segments(pdev->Heap);
  EndpointIndex index(pdev->Heap);
  bool indexed = true;
  for (LineSegment* s = pdev->Segments.head->next; s != nullptr; s = s->next) {
    if (!segments.Push(s)) break;
    const auto item = static_cast<std::uint32_t>(segments.size() - 1);
    // Both ends carry the same item number, so one used flag retires both. After a failed Add the
    // loop still collects segments, because FileAllUnjoined needs them all.
    indexed = indexed && index.Add(s->pen, StartOf(*s), item) && index.Add(s->pen, EndOf(*s), item);
  }
  bool complete = true;
  if (!segments.ok()) {
    // Not even the list of segments: each one is filed as it stands.
    for (LineSegment* s = pdev->Segments.head->next; s != nullptr; s = s->next) {
      FileUnjoined(page, *s);
    }
    complete = false;
  } else if (!indexed || !index.Build()) {
    FileAllUnjoined(page, segments);
    complete = false;
  } else {
    complete = JoinIndexed(page, segments, index);
  }
  // The filed paths hold copies of the coordinates, so the segments can go now.
  FreeSegments(pdev);
  return complete;
}

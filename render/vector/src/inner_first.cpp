#include <algorithm>
#include <cstdint>
#include <limits>

#include "cutting_steps.h"
#include "heap_array.h"
#include "render/vector/path_region.h"

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

bool Encloses(const RegionBounds& outer, const RegionBounds& inner) {
  return outer.top <= inner.top && outer.bottom >= inner.bottom && outer.left <= inner.left &&
         outer.right >= inner.right;
}

// The sequence being built: a linked list whose entries carry increasing labels, so that
// which of two placed paths comes first is one comparison. A label is taken halfway between
// its neighbours; when there is no room left the whole list is labelled anew.
class Sequence {
 public:
  Sequence(HANDLE heap, std::size_t count)
      : next_(heap, count), prev_(heap, count), label_(heap, count) {}
  bool ok() const { return next_.ok() && prev_.ok() && label_.ok(); }

  void Start(std::uint32_t first) {
    head_ = tail_ = first;
    next_[first] = prev_[first] = kNone;
    label_[first] = kGap;
  }
  std::uint32_t head() const { return head_; }
  std::uint32_t next(std::uint32_t i) const { return next_[i]; }
  std::uint64_t label(std::uint32_t i) const { return label_[i]; }

  void Append(std::uint32_t i) {
    if (label_[tail_] > kMaxLabel - kGap) Relabel();
    label_[i] = label_[tail_] + kGap;
    prev_[i] = tail_;
    next_[i] = kNone;
    next_[tail_] = i;
    tail_ = i;
  }
  void InsertBefore(std::uint32_t i, std::uint32_t at) {
    if (label_[at] - Below(at) < 2) Relabel();
    const std::uint64_t low = Below(at);
    label_[i] = low + (label_[at] - low) / 2;
    prev_[i] = prev_[at];
    next_[i] = at;
    if (prev_[at] == kNone) {
      head_ = i;
    } else {
      next_[prev_[at]] = i;
    }
    prev_[at] = i;
  }

 private:
  static constexpr std::uint64_t kGap = std::uint64_t{1} << 32;
  static constexpr std::uint64_t kMaxLabel = std::uint64_t{1} << 63;

  std::uint64_t Below(std::uint32_t at) const { return prev_[at] == kNone ? 0 : label_[prev_[at]]; }
  void Relabel() {
    std::uint64_t l = kGap;
    for (std::uint32_t i = head_; i != kNone; i = next_[i], l += kGap) label_[i] = l;
  }

  HeapArray<std::uint32_t> next_;
  HeapArray<std::uint32_t> prev_;
  HeapArray<std::uint64_t> label_;
  std::uint32_t head_ = kNone;
  std::uint32_t tail_ = kNone;
};

// Placed regions by the grid cells their pixel bounds cover. A region that encloses another
// covers the cell of the other's top-left pixel, so only the regions listed there (and the
// few large ones kept apart) are candidates.
class PlacedGrid {
 public:
  PlacedGrid(HANDLE heap, const RegionSet& regions)
      : regions_(regions), heads_(heap), nodes_(heap), large_(heap) {}

  bool Build() {
    bool any = false;
    for (std::size_t i = 0; i < regions_.size(); ++i) {
      const RegionBounds& b = regions_.Bounds(i);
      if (!b.built || b.area == 0) continue;
      if (!any) {
        left_ = b.left;
        top_ = b.top;
        right_ = b.right;
        bottom_ = b.bottom;
        any = true;
      }
      left_ = std::min(left_, b.left);
      top_ = std::min(top_, b.top);
      right_ = std::max(right_, b.right);
      bottom_ = std::max(bottom_, b.bottom);
    }
    const auto n = static_cast<double>(regions_.size());
    const double area = static_cast<double>(right_ - left_) * static_cast<double>(bottom_ - top_);
    cell_ = 1;
    while (static_cast<double>(cell_) * static_cast<double>(cell_) * n < area) cell_ *= 2;
    columns_ = static_cast<std::size_t>((right_ - left_) / cell_ + 1);
    rows_ = static_cast<std::size_t>((bottom_ - top_) / cell_ + 1);
    if (!heads_.Resize(columns_ * rows_)) return false;
    for (std::size_t i = 0; i < heads_.size(); ++i) heads_[i] = kNone;
    return true;
  }

  bool Add(std::uint32_t region) {
    const RegionBounds& b = regions_.Bounds(region);
    if (!b.built || b.area == 0) return true;  // encloses nothing
    const std::size_t x0 = Column(b.left);
    const std::size_t x1 = Column(b.right - 1);
    const std::size_t y0 = Row(b.top);
    const std::size_t y1 = Row(b.bottom - 1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells) return large_.Push(region);
    for (std::size_t y = y0; y <= y1; ++y) {
      for (std::size_t x = x0; x <= x1; ++x) {
        std::uint32_t& head = heads_[y * columns_ + x];
        if (!nodes_.Push({region, head})) return false;
        head = static_cast<std::uint32_t>(nodes_.size() - 1);
      }
    }
    return true;
  }

  // The placed region that comes first in the sequence among those enclosing `inner`.
  std::uint32_t FirstEnclosing(std::uint32_t inner, const Sequence& sequence) const {
    const RegionBounds& p = regions_.Bounds(inner);
    std::uint32_t best = kNone;
    const auto consider = [&](std::uint32_t q) {
      if (best != kNone && sequence.label(q) >= sequence.label(best)) return;
      if (Encloses(regions_.Bounds(q), p) && regions_.Within(inner, q)) best = q;
    };
    for (std::uint32_t node = heads_[Row(p.top) * columns_ + Column(p.left)]; node != kNone;
         node = nodes_[node].next) {
      consider(nodes_[node].region);
    }
    for (std::size_t i = 0; i < large_.size(); ++i) consider(large_[i]);
    return best;
  }

 private:
  static constexpr std::size_t kLargeCells = 64;
  struct Node {
    std::uint32_t region;
    std::uint32_t next;
  };
  std::size_t Column(std::int64_t x) const { return static_cast<std::size_t>((x - left_) / cell_); }
  std::size_t Row(std::int64_t y) const { return static_cast<std::size_t>((y - top_) / cell_); }

  const RegionSet& regions_;
  HeapArray<std::uint32_t> heads_;
  HeapArray<Node> nodes_;
  HeapArray<std::uint32_t> large_;
  std::int64_t left_ = 0, top_ = 0, right_ = 1, bottom_ = 1, cell_ = 1;
  std::size_t columns_ = 1, rows_ = 1;
};

}  // namespace

bool OrderInnerFirst(HANDLE heap, VectorPath** paths, std::size_t count) {
  if (count > kNone) return true;  // more paths than labels: the order stays as it is
  RegionSet regions(heap);
  bool complete = true;
  for (std::size_t i = 0; i < count; ++i) {
    complete = regions.Add(paths[i]->points, paths[i]->count) && complete;
  }
  // Without memory for every region, or for the sequence, the order stays as it is.
  if (regions.size() != count) return false;
  Sequence sequence(heap, count);
  PlacedGrid grid(heap, regions);
  HeapArray<VectorPath*> original(heap, count);
  if (!sequence.ok() || !original.ok() || !grid.Build()) return false;
  for (std::size_t i = 0; i < count; ++i) original[i] = paths[i];

  sequence.Start(0);
  if (!grid.Add(0)) return false;
  for (std::uint32_t i = 1; i < count; ++i) {
    const RegionBounds& b = regions.Bounds(i);
    std::uint32_t at = kNone;
    if (b.built && b.area == 0) {
      // No pixels: within every path, so before the first whose region was built.
      for (at = sequence.head(); at != kNone && !regions.Bounds(at).built;) at = sequence.next(at);
    } else if (b.built) {
      at = grid.FirstEnclosing(i, sequence);
    }
    if (at == kNone) {
      sequence.Append(i);
    } else {
      sequence.InsertBefore(i, at);
    }
    if (!grid.Add(i)) return false;
  }
  std::size_t out = 0;
  for (std::uint32_t i = sequence.head(); i != kNone; i = sequence.next(i))
    paths[out++] = original[i];
  return complete;
}

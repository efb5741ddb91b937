// End points of many items (segments or paths) by pen and point, for the joins: which is
// the first item, in capture order, that touches a point. Sorted once; each lookup is a
// binary search and a cursor that moves past items gone for good, so a whole join costs
// n log n however long the chains grow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "heap_array.h"
#include "render/page_stores.h"

class EndpointIndex {
 public:
  explicit EndpointIndex(HANDLE heap) : keys_(heap), cursors_(heap) {}

  bool Add(INT pen, PagePoint point, std::uint32_t item) {
    return keys_.Push({pen, point.x, point.y, item});
  }

  // Sorts the keys; false when the cursors cannot be had.
  bool Build() {
    std::sort(keys_.data(), keys_.data() + keys_.size(), Less);
    if (!cursors_.Resize(keys_.size())) return false;
    for (std::size_t i = 0; i < keys_.size(); ++i) cursors_[i] = static_cast<std::uint32_t>(i);
    return true;
  }

  // The smallest item at (pen, point) that `gone` does not reject. An item rejected once is
  // passed over in every later lookup: `gone` must stay true for it from then on.
  template <typename Gone>
  bool First(INT pen, PagePoint point, Gone gone, std::uint32_t& item) {
    const Key probe{pen, point.x, point.y, 0};
    Key* begin = keys_.data();
    Key* end = begin + keys_.size();
    Key* group = std::lower_bound(begin, end, probe, Less);
    if (group == end || !SamePlace(*group, probe)) return false;
    const std::size_t start = static_cast<std::size_t>(group - begin);
    std::size_t at = cursors_[start];
    while (at < keys_.size() && SamePlace(keys_[at], probe) && gone(keys_[at].item)) ++at;
    cursors_[start] = static_cast<std::uint32_t>(at);
    if (at == keys_.size() || !SamePlace(keys_[at], probe)) return false;
    item = keys_[at].item;
    return true;
  }

 private:
  struct Key {
    INT pen;
    INT x;
    INT y;
    std::uint32_t item;
  };
  static bool Less(const Key& a, const Key& b) {
    if (a.pen != b.pen) return a.pen < b.pen;
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.item < b.item;
  }
  static bool SamePlace(const Key& a, const Key& b) {
    return a.pen == b.pen && a.x == b.x && a.y == b.y;
  }

  HeapArray<Key> keys_;
  HeapArray<std::uint32_t> cursors_;
};

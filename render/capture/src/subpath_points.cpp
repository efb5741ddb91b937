/*
 * Gathers a subpath's points in one heap buffer that grows by doubling and is reused by later
 * subpaths until the destructor frees it; Flush hands them over as one path.
 */
#include "subpath_points.h"

#include <cstring>
#include <limits>

#include "platform/heap.h"
#include "render/vector/path_store.h"

SubpathPoints::~SubpathPoints() {
  if (points_ != nullptr) HeapFree(heap_, 0, points_);
}

void SubpathPoints::Begin() {
  count_ = 0;
  open_ = true;
  failed_ = false;
}

bool SubpathPoints::Reserve(std::size_t count) {
  if (count <= capacity_) return true;
  std::size_t grown = capacity_ < 16 ? 16 : capacity_;
  while (grown < count) grown *= 2;
  // Flush narrows the count to UINT, so the capacity must stay within that range.
  if (grown > std::numeric_limits<UINT>::max()) return false;
  void* block = points_ == nullptr ? HeapAlloc(heap_, 0, grown * sizeof(PagePoint))
                                   : HeapReAlloc(heap_, 0, points_, grown * sizeof(PagePoint));
  // A failed HeapReAlloc leaves the old block valid, so points_ and capacity_ stay unchanged and
  // the destructor still frees it.
  if (block == nullptr) return false;
  points_ = static_cast<PagePoint*>(block);
  capacity_ = grown;
  return true;
}

bool SubpathPoints::Append(const PagePoint* points, std::size_t count) {
  if (!open_) Begin();
  if (failed_) return false;
  if (count > std::numeric_limits<UINT>::max() - count_ || !Reserve(count_ + count)) {
    failed_ = true;
    return false;
  }
  std::memcpy(points_ + count_, points, count * sizeof(PagePoint));
  count_ += count;
  return true;
}

bool SubpathPoints::Close() {
  if (failed_) return false;
  if (!open_ || count_ == 0) return true;
  // Copied out because Append may move the buffer, and a pointer into points_ would then dangle.
  const PagePoint first = points_[0];
  return Append(&first, 1);
}

bool SubpathPoints::Flush(const PageContext& page, INT layer) {
  // With no points collected there is nothing to lose, so that counts as success.
  bool filed = !failed_;
  if (open_ && !failed_ && count_ > 0) {
    filed = AppendVectorPath(page, layer, static_cast<UINT>(count_), points_);
  }
  count_ = 0;
  open_ = false;
  failed_ = false;
  return filed;
}

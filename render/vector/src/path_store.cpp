/*
 * Keeps vector paths in singly linked lists, with the list picked from the pen. The node at head
 * carries no path: the first one hangs from head->next, and tail is the last node, or head itself
 * when the list is empty. AppendVectorPath copies the caller's points, so their source may be
 * freed afterwards.
 */
#include "render/vector/path_store.h"

#include <cstring>

#include "platform/devmode.h"
#include "platform/heap.h"

std::size_t PathListFor(const PageContext& page, INT pen) {
  if (page.devmode->dmColor != DMCOLOR_COLOR || page.settings.VectOrderEnabled() == 0) return 0;
  if (pen < 0 || pen >= static_cast<INT>(kPathListCount)) return 0;
  // Pens whose layers have the same order share a list; an order out of range falls back to list
  // 0.
  const std::int32_t order = page.settings.Layer(static_cast<std::size_t>(pen)).Order();
  if (order < 0 || order >= static_cast<std::int32_t>(kPathListCount)) return 0;
  return static_cast<std::size_t>(order);
}

bool AppendVectorPath(const PageContext& page, INT pen, UINT count, const PagePoint* points) {
  OemPdev* pdev = page.pdev;
  PathList& list = pdev->PathLists[PathListFor(page, pen)];
  if (count == 0 || points == nullptr || list.head == nullptr) return false;
  auto* path =
      static_cast<VectorPath*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, sizeof(VectorPath)));
  if (path == nullptr) return false;
  const std::size_t bytes = std::size_t{count} * sizeof(PagePoint);
  path->points = static_cast<PagePoint*>(HeapAlloc(pdev->Heap, 0, bytes));
  if (path->points == nullptr) {
    // Linking comes last, so a failure here leaves the list as it was.
    HeapFree(pdev->Heap, 0, path);
    return false;
  }
  std::memcpy(path->points, points, bytes);
  path->pen = pen;
  path->count = count;
  path->next = nullptr;
  list.tail->next = path;
  list.tail = path;
  return true;
}

void FreeVectorPath(HANDLE heap, VectorPath* path) {
  if (path->points != nullptr) HeapFree(heap, 0, path->points);
  HeapFree(heap, 0, path);
}

std::size_t CountPaths(const PathList& list) {
  std::size_t count = 0;
  if (list.head == nullptr) return 0;
  for (const VectorPath* p = list.head->next; p != nullptr; p = p->next) ++count;
  return count;
}

// Nodes left out of paths drop off the list without being freed.
void RelinkPathList(PathList& list, VectorPath* const* paths, std::size_t count) {
  VectorPath* tail = list.head;
  for (std::size_t i = 0; i < count; ++i) {
    tail->next = paths[i];
    tail = paths[i];
  }
  tail->next = nullptr;
  list.tail = tail;
}

void ReversePoints(PagePoint* points, UINT count) {
  // Also keeps count - 1 from wrapping round when count is 0.
  if (count < 2) return;
  for (UINT i = 0, j = count - 1; i < j; ++i, --j) {
    const PagePoint t = points[i];
    points[i] = points[j];
    points[j] = t;
  }
}

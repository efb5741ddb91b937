/*
 * Builds and frees the lists and row table that a page keeps on the record's heap. Each list
 * starts with one zeroed sentinel that is both head and tail, so appending needs no empty case.
 * Freeing resets the heads, tails and counts, so it can be repeated.
 */
#include "render/page_lists.h"

#include "platform/heap.h"

namespace {

template <typename Node>
Node* NewSentinel(HANDLE heap) {
  return static_cast<Node*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(Node)));
}

void FreePathList(HANDLE heap, PathList& list) {
  VectorPath* node = list.head;
  while (node != nullptr) {
    // The link is read before its node is freed.
    VectorPath* next = node->next;
    if (node->points != nullptr) HeapFree(heap, 0, node->points);
    HeapFree(heap, 0, node);
    node = next;
  }
  list = {};
}

void FreeSegmentList(HANDLE heap, SegmentList& list) {
  LineSegment* node = list.head;
  while (node != nullptr) {
    LineSegment* next = node->next;
    HeapFree(heap, 0, node);
    node = next;
  }
  list = {};
}

}  // namespace

bool StartPageLists(OemPdev* pdev) {
  LineSegment* segments = NewSentinel<LineSegment>(pdev->Heap);
  if (segments == nullptr) return false;
  pdev->Segments = {segments, segments};
  for (PathList& list : pdev->PathLists) {
    VectorPath* sentinel = NewSentinel<VectorPath>(pdev->Heap);
    if (sentinel == nullptr) {
      // Lists not reached yet must already have null heads, because this call walks them all.
      FreePageLists(pdev);
      return false;
    }
    list = {sentinel, sentinel};
  }
  return true;
}

void FreePageLists(OemPdev* pdev) {
  FreeSegmentList(pdev->Heap, pdev->Segments);
  for (PathList& list : pdev->PathLists) FreePathList(pdev->Heap, list);
}

void FreeRowTable(OemPdev* pdev) {
  if (pdev->RowTable != nullptr) {
    for (INT i = 0; i < pdev->RowCapacity; ++i) {
      RowEntry& entry = pdev->RowTable[i];
      // Only entries marked used own their bits; the whole capacity is scanned, not just RowCount.
      if (entry.used != 0 && entry.bits != nullptr) HeapFree(pdev->Heap, 0, entry.bits);
    }
    HeapFree(pdev->Heap, 0, pdev->RowTable);
  }
  pdev->RowTable = nullptr;
  pdev->RowCapacity = 0;
  pdev->RowCount = 0;
}

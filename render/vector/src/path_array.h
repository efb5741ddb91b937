// A list's paths gathered into an array, to be worked on by position and relinked after.
#pragma once

#include "heap_array.h"
#include "render/page_stores.h"

inline bool GatherPaths(const PathList& list, HeapArray<VectorPath*>& paths) {
  paths.Clear();
  if (list.head == nullptr) return true;
  for (VectorPath* p = list.head->next; p != nullptr; p = p->next) {
    if (!paths.Push(p)) return false;
  }
  return true;
}

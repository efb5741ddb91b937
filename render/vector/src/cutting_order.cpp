/*
 * Rearranges each path list through a temporary array of pointers: gather, chain from the path
 * nearest the page corner, move enclosed paths forward, relink. The settings decide which steps
 * run, and a step short of memory only makes the result false while the remaining lists are still
 * handled.
 */
#include "render/vector/cutting_order.h"

#include "cutting_steps.h"
#include "heap_array.h"
#include "path_array.h"
#include "render/machine_units.h"
#include "render/vector/path_store.h"

std::int64_t PageCornerX(const PageContext& page) {
  const std::int64_t paper = XExtentFromPaperWidth(page.settings.ModelIndex())
                                 ? page.devmode->dmPaperWidth
                                 : page.devmode->dmPaperLength;
  // Paper sizes are in tenths of a millimetre, 254 to the inch. Multiplying first keeps precision:
  // 600 dpi and 2100 give 4960.
  return std::int64_t{page.devmode->dmPrintQuality} * paper / 254;
}

bool OrderPaths(const PageContext& page) {
  const bool optimize = page.settings.PathOptimize() != 0;
  const bool innerFirst = page.settings.InnerFirst() != 0;
  if (!optimize && !innerFirst) return true;
  const bool centres = page.settings.CenterToCenter() != 0;
  const std::int64_t cornerX = PageCornerX(page);
  HANDLE heap = page.pdev->Heap;

  HeapArray<VectorPath*> paths(heap);
  bool complete = true;
  for (PathList& list : page.pdev->PathLists) {
    // Without memory for the array the list keeps its order.
    if (!GatherPaths(list, paths)) {
      complete = false;
      continue;
    }
    if (paths.size() == 0) continue;
    if (optimize) {
      MoveStartPathFirst(paths.data(), paths.size(), cornerX);
      // The call stands left of the && so that it runs even after an earlier list has failed.
      complete = (centres ? ChainByCentres(heap, paths.data(), paths.size())
                          : ChainByEndPoints(heap, paths.data(), paths.size())) &&
                 complete;
    }
    if (innerFirst && paths.size() >= 2) {
      complete = OrderInnerFirst(heap, paths.data(), paths.size()) && complete;
    }
    RelinkPathList(list, paths.data(), paths.size());
  }
  return complete;
}

#include "render/vector/vector_section.h"

#include <cstdint>

#include "platform/heap.h"
#include "render/job_writers.h"
#include "render/vector/cutting_order.h"
#include "render/vector/path_emitters.h"
#include "render/vector/path_join.h"
#include "render/vector/path_store.h"
#include "render/vector/segment_join.h"
#include "render/vector/superposition.h"

namespace {

void Notify(const PageContext& page, const ProgressSink& progress, LPARAM parameter) {
  if (page.pdev->ProgressWindow == nullptr || progress.send == nullptr) return;
  progress.send(progress.context, page.pdev->ProgressWindow, kProgressCommandId, parameter);
}

// The pen change before a path: "CUT;" (after the rotary start) before the page's first
// path, then the new pen's parameters.
bool ChangePen(const PageContext& page, INT pen) {
  OemPdev* pdev = page.pdev;
  pdev->CurrentPen = pen;
  if (pdev->FirstMove != 0) {
    if (page.settings.RotaryEnabled() != 0 && !WriteRotaryStart(page)) return false;
    if (!WriteCutStart(page)) return false;
  }
  return WritePenParameters(page) != FALSE;
}

void FreeSegments(OemPdev* pdev) {
  SegmentList& list = pdev->Segments;
  if (list.head == nullptr) return;
  for (LineSegment* s = list.head->next; s != nullptr;) {
    LineSegment* next = s->next;
    HeapFree(pdev->Heap, 0, s);
    s = next;
  }
  list.head->next = nullptr;
  list.tail = list.head;
}

}  // namespace

bool GenerateVectorSection(const PageContext& page, bool ok, const ProgressSink& progress) {
  OemPdev* pdev = page.pdev;
  const bool superposition = page.settings.SuperpositionEnabled() != 0;
  // Joined and ordered in part, the paths would cut otherwise than the user asked for: memory
  // running short makes no job for the page.
  const bool joinsPaths = page.settings.PathOptimize() != 0 || page.settings.InnerFirst() != 0;
  if (ok && (!JoinSegments(page) || (joinsPaths && !JoinPaths(page)) || !OrderPaths(page))) {
    pdev->OutOfMemory = 1;
    ok = false;
  }
  if (ok) {
    Notify(page, progress, kProgressRestart);
  } else {
    FreeSegments(pdev);
  }

  std::size_t total = 0;
  for (const PathList& list : pdev->PathLists) total += CountPaths(list);
  pdev->ProgressTotal = total > INT32_MAX ? INT32_MAX : static_cast<INT>(total);
  pdev->ProgressStep = pdev->ProgressTotal / 100;
  pdev->NextProgressAt = pdev->ProgressStep;
  std::int64_t emitted = 0;

  for (PathList& list : pdev->PathLists) {
    if (list.head == nullptr) continue;
    while (VectorPath* path = list.head->next) {
      if (ok && path->pen != pdev->CurrentPen) ok = ChangePen(page, path->pen);
      if (ok) {
        if (superposition) {
          pdev->SuperpositionSteps = SuperpositionLength(page);
          if (!ExtendClosedPath(page, path)) pdev->OutOfMemory = 1;
        }
        ok = pdev->OutOfMemory == 0 && EmitPath(page, path->count, path->points) != FALSE;
        ++emitted;
        if (emitted > pdev->NextProgressAt) {
          Notify(page, progress, kProgressAdvance);
          pdev->NextProgressAt += pdev->ProgressStep;
        }
      }
      list.head->next = path->next;
      FreeVectorPath(pdev->Heap, path);
    }
    list.tail = list.head;
  }

  // Attempted also after a failure: the head should end on the grid if the file takes it.
  const bool finished = FinishVectorSection(page) != FALSE;
  return ok && finished;
}

bool GenerateVectorSection(const PageContext& page, bool ok) {
  // The page's window service is not reachable from here: no progress is shown.
  return GenerateVectorSection(page, ok, ProgressSink{nullptr, nullptr});
}

/*
 * Creates and destroys the per-document record and the private heap that goes with it. The record
 * lives in a locked global block and keeps its own handle, so destruction needs nothing but the
 * pointer. A failure at any step releases what was already acquired and returns null.
 */
#include "render/page_context.h"

#include <new>

#include "platform/heap.h"
#include "render/hook_table.h"

namespace {

PFN FindCoreFunction(const DRVENABLEDATA* core, ULONG index) {
  if (core == nullptr || core->pdrvfn == nullptr) return nullptr;
  for (ULONG i = 0; i < core->c; ++i) {
    if (core->pdrvfn[i].iFunc == index) return core->pdrvfn[i].pfn;
  }
  return nullptr;
}

void FreeRecord(HGLOBAL memory) {
  GlobalUnlock(memory);
  GlobalFree(memory);
}

}  // namespace

OemPdev* CreatePageContext(const DRVENABLEDATA* core, IPrintOemDriverUni* driverHelp) {
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(OemPdev));
  if (memory == nullptr) return nullptr;
  void* block = GlobalLock(memory);
  if (block == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  OemPdev* pdev = new (block) OemPdev{};
  pdev->Memory = memory;
  for (std::size_t i = 0; i < kHookCount; ++i) {
    // A function the core does not offer leaves a null hook, which must be checked before a call.
    pdev->DriverHooks[i] = FindCoreFunction(core, kHookFunctionIndexes[i]);
  }
  pdev->DriverHelp = driverHelp;
  pdev->Heap = HeapCreate(0, 0, 0);
  if (pdev->Heap == nullptr) {
    FreeRecord(memory);
    return nullptr;
  }
  return pdev;
}

void DestroyPageContext(OemPdev* pdev) {
  if (pdev == nullptr) return;
  // The heap handle is stored in the record, so the heap goes first.
  if (pdev->Heap != nullptr) HeapDestroy(pdev->Heap);
  FreeRecord(pdev->Memory);
}

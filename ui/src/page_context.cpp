/*
 * Creates the page's context on the caller's heap with a copy of the settings record, and on
 * release copies it back unless the edits were applied.
 */
#include "ui/page_context.h"

#include <cstring>

#include "platform/heap.h"
#include "settings/settings_record.h"

PageContext* CreatePageContext(HANDLE heap, PDEVMODEW publicDevMode, BYTE* record) {
  auto* context = static_cast<PageContext*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(PageContext)));
  if (context == nullptr) return nullptr;
  context->publicDevMode = publicDevMode;
  context->record = record;
  context->heap = heap;
  context->applied = 0;
  // The page works without this copy; release then leaves the record as it is.
  context->savedCopy = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kSettingsRecordSize));
  if (context->savedCopy != nullptr) std::memcpy(context->savedCopy, record, kSettingsRecordSize);
  return context;
}

void ReleasePageContext(PageContext* context) {
  if (context == nullptr) return;
  if (context->applied == 0 && context->savedCopy != nullptr) {
    std::memcpy(context->record, context->savedCopy, kSettingsRecordSize);
  }
  // The context goes last, because it holds the heap handle and the copy's pointer.
  if (context->savedCopy != nullptr) HeapFree(context->heap, 0, context->savedCopy);
  HeapFree(context->heap, 0, context);
}

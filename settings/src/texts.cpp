#include "settings/texts.h"

#include "platform/heap.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/sysinfo.h"
#include "settings/bounded_text.h"
#include "settings/text_variant.h"

namespace {
// One buffer for the whole deliverable; only the window thread fetches texts.
constinit WCHAR g_textBuffer[kTextChars] = {};
}  // namespace

UINT TextVariant() {
  return TextVariantOf(GetSystemDefaultLangID());
}

LPCWSTR LoadText(UINT id) {
  if (LoadStringW(TextModule(), id, g_textBuffer, kTextChars) <= 0) g_textBuffer[0] = 0;
  return g_textBuffer;
}

LPWSTR LoadTextToHeap(HANDLE heap, UINT id) {
  constexpr SIZE_T kBlockBytes = kTextChars * sizeof(WCHAR);
  auto* block = static_cast<LPWSTR>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kBlockBytes));
  if (block == nullptr) return nullptr;
  int length = LoadStringW(TextModule(), id, block, kTextChars);
  if (length <= 0) {
    HeapFree(heap, 0, block);
    return nullptr;
  }
  SIZE_T bytes = (static_cast<SIZE_T>(length) + 1) * sizeof(WCHAR);
  // Shrinking in place; if the heap refuses, the larger block still holds the text.
  auto* shrunk = static_cast<LPWSTR>(HeapReAlloc(heap, 0, block, bytes));
  return shrunk != nullptr ? shrunk : block;
}

void ShowErrorBox(HWND owner, UINT messageId, UINT titleId) {
  WCHAR message[kTextChars];
  CopyTextW(message, kTextChars, LoadText(messageId));
  MessageBoxW(owner, message, LoadText(titleId), MB_OK | MB_ICONERROR);
}

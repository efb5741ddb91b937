// The user's texts. Every text exists in four variants at consecutive ids (base + 0
// simplified Chinese, + 1 traditional Chinese, + 2 Japanese, + 3 English); the variant
// follows the system's default language, read afresh at every lookup.
#pragma once

#include <cstdint>

#include "platform/types.h"

inline constexpr int kTextChars = 260;  // fetch buffers, terminator included

// The module whose string table holds the texts. Each deliverable that links this library
// defines it, returning the handle of its own generated table.
HINSTANCE TextModule();

// 0..3: 0x0804 -> 0, 0x0404 -> 1, 0x0411 -> 2, every other language -> 3 (English).
UINT TextVariant();

// The text of exactly this id in a buffer shared by every caller of the deliverable; valid
// until the next call. Empty when the id has no text.
LPCWSTR LoadText(UINT id);

// The text copied into a block of the heap of exactly length + 1 characters, or nullptr when
// the heap has no memory or the id has no text. The caller frees it with HeapFree.
LPWSTR LoadTextToHeap(HANDLE heap, UINT id);

// A modal box with the error icon and OK. Both ids are complete (base + variant).
void ShowErrorBox(HWND owner, UINT messageId, UINT titleId);

// The settings page's word for a processing mode: the five words stand as one run per
// language from id 77 on, in LayerMode order.
constexpr UINT LayerModeTextId(std::int32_t mode, UINT variant) {
  return 77 + 5 * variant + static_cast<UINT>(mode);
}

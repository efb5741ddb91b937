// Texts of the output program's string table in the system's language: every text has
// four variants at consecutive ids (zh-CN, zh-TW, ja, en), chosen afresh at every lookup.
#pragma once

#include <string>

#include "platform/types.h"

// 0 for 0x0804, 1 for 0x0404, 2 for 0x0411, 3 (English) for every other language.
UINT OutputTextVariant();

// The variant of the group that starts at baseId; empty when the table has none.
std::u16string OutputText(UINT baseId);

// The text with its first "%d" replaced by the number, or its first "%s" by the text.
std::u16string FormatOutputText(UINT baseId, int number);
std::u16string FormatOutputText(UINT baseId, const std::u16string& text);

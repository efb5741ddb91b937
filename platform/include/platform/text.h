// UTF-16 text helpers at the layer's edge, where Windows texts meet host paths and streams.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

LQ_PLATFORM_API std::string LqToUtf8(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD.
LQ_PLATFORM_API std::u16string LqFromUtf8(std::string_view text);
// Length of a zero-terminated UTF-16 text.
LQ_PLATFORM_API SIZE_T LqWideLength(LPCWSTR text);
// Simple case folding as the file system and the registry compare names: ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic and full-width Latin letters map to lower case.
LQ_PLATFORM_API char16_t LqFoldCase(char16_t c);
LQ_PLATFORM_API bool LqEqualNoCase(std::u16string_view a, std::u16string_view b);

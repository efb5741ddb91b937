// The rules for the names of stored jobs that the window checks, and the machine's request
// to run one of them.
#pragma once

#include <array>
#include <string_view>

#include "platform/types.h"

// A name of at most eight characters, or at most eight before the first "." and three after
// it; either part may be empty, but not the whole name.
bool FitsEightDotThree(std::u16string_view name);

// 0xF9, the name's part before the dot in capitals padded with blanks to eight bytes, "."
// (a blank without a dot), the part after it padded to three, and 0. Each character is
// the low byte of its wide character.
std::array<BYTE, 14> RunRequest(std::u16string_view name);

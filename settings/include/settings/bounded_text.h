// Bounded text functions that fill fixed-size buffers. Capacities count characters,
// terminating zero included. Results: S_OK; E_INVALIDARG (0x80070057) for a capacity of 0 or
// above 2147483647 or a missing buffer, which leave the buffer as it was, and for a format
// that cannot be followed, which leaves an empty text; STRSAFE_E_INSUFFICIENT_BUFFER
// (0x8007007A) when the result was cut to capacity - 1 characters and terminated.
//
// Formats follow the printf family with the conversions the system uses: d i u x X o c s
// S f F e E g G and %%, with flags, width, precision and '*'. Length prefixes are those of
// the target, where long has 32 bits: "l" reads a 32-bit value, "ll" or "I64" a 64-bit one,
// "h" a short. In FormatTextA "%s" and "%hs" take a char text and "%S" and "%ls" a UTF-16
// text; in FormatTextW "%s" and "%ls" take a UTF-16 text and "%S" and "%hs" a char text.
// "%c" takes the function's own character type, "%lc"/"%C" and "%hc" the other one as in
// the strings. "%n" is refused.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/error.h"
#include "platform/types.h"

// No printf format attribute: the length prefixes and %S differ from the host's printf.
HRESULT FormatTextA(char* buffer, std::size_t capacity, const char* format, ...);
HRESULT FormatTextW(WCHAR* buffer, std::size_t capacity, const WCHAR* format, ...);
HRESULT FormatTextVA(char* buffer, std::size_t capacity, const char* format, std::va_list args);
HRESULT FormatTextVW(WCHAR* buffer, std::size_t capacity, const WCHAR* format, std::va_list args);

// Copies until the source's terminator or capacity - 1 characters; always terminates.
HRESULT CopyTextW(WCHAR* destination, std::size_t capacity, const WCHAR* source);
// Appends behind the destination's terminator, which must lie within the capacity.
HRESULT AppendTextW(WCHAR* destination, std::size_t capacity, const WCHAR* source);

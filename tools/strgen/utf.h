// Table files are UTF-8; module texts are UTF-16, as the platform's WCHAR.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strgen {

// Decodes the code point at text[pos] and moves pos behind it. Malformed, overlong,
// surrogate and out-of-range sequences give nothing and leave pos unchanged.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends one code point (at most U+10FFFF, no surrogate) as one or two UTF-16 units.
void AppendUtf16(std::u16string& out, char32_t codePoint);

// The code point at text[pos], joining a surrogate pair; moves pos behind it. A lone
// surrogate comes back as itself.
char32_t NextCodePoint(std::u16string_view text, std::size_t& pos);

}  // namespace strgen

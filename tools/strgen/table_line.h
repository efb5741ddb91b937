// The words and texts of a table line, read the same way in string and dialog tables.
// Texts are UTF-8 with the escapes \n, \t, \\, \" and \uXXXX, control characters only
// as escapes, optionally in double quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace strgen {

bool IsBlank(char c);
std::string_view SkipBlanks(std::string_view text);
// Splits off the first blank-separated word of text.
std::string_view TakeWord(std::string_view& text);
// A C identifier: letters, digits and '_', not starting with a digit.
bool IsIdentifier(std::string_view name);

// Reads from line[pos] into out: up to and including the closing quote when quoted (pos
// then stands on the opening quote), otherwise to the end of the line. Moves pos behind
// what was read. On a fault returns false with the reason in error.
bool ReadTextLiteral(std::string_view line, std::size_t& pos, bool quoted, std::u16string& out,
                     std::string& error);

}  // namespace strgen

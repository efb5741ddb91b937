// A module's string table as its table file states it: named groups of four language
// variants at consecutive ids (zh-CN, zh-TW, ja, en) and named single texts.
//
// File format, one statement a line:
//   # comment                       (also blank lines)
//   group <id> <NAME>               then exactly four variant lines, in this order:
//     zh-CN <text>
//     zh-TW <text>
//     ja    <text>
//     en    <text>
//   text <id> <NAME> <text>         a single text at one id
// Ids are decimal, 0..65535; names are C identifiers and become the header's constants.
// A text runs from its first non-blank character to the end of the line. Written in
// double quotes it may start or end with blanks ("    Driver is ..."). Escapes: \n, \t,
// \\, \" and \uXXXX; control characters must be written as escapes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strgen {

inline constexpr std::array<std::string_view, 4> kVariantTags = {"zh-CN", "zh-TW", "ja", "en"};

// The fetch buffers of the deliverables hold 260 characters including the terminator.
inline constexpr std::size_t kMaxTextLength = 259;

struct TableEntry {
  std::uint32_t id = 0;  // a group covers id .. id + 3
  std::string name;
  bool isGroup = false;
  std::vector<std::u16string> texts;  // four for a group, in variant order; one for a text
  int line = 0;
};

struct StringTable {
  std::vector<TableEntry> entries;  // in file order
};

struct ParseResult {
  StringTable table;
  std::string error;  // "file:line: what is wrong"; empty when the table is sound
  bool ok() const { return error.empty(); }
};

ParseResult ParseStringTable(std::string_view content, std::string_view fileName);

struct StringRecord {
  std::uint32_t id;
  std::u16string text;
};

// Every text of the table with its own id, sorted by id.
std::vector<StringRecord> SortedStrings(const StringTable& table);

}  // namespace strgen

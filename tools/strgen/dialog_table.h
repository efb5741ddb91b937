// A module's dialog templates as its dialog file states them.
//
// File format, one statement a line; texts always in double quotes, with the escapes of
// string tables (\n, \t, \\, \" and \uXXXX):
//   # comment                        (also blank lines)
//   dialog <id> <NAME>               opens a dialog; id 1..65535, NAME a C identifier
//     position <x> <y>               optional, 0 0 when left out
//     size <cx> <cy>                 required; dialog units
//     style <FLAG> | <FLAG> ...      required; window (WS_) and dialog (DS_) styles by name
//     font <points> "<typeface>"     required with DS_SETFONT, refused without it
//     caption "<text>"               optional, empty when left out
//     control <id> <class> "<text>" <x> <y> <cx> <cy> <FLAG> | <FLAG> ...
//   end                              closes the dialog
// Controls keep their file order, which is their order in the dialog. A control id is
// -1 (a control nobody looks up) or 0..65535, unique within its dialog except -1; its
// class is a window class name such as Static, Button or msctls_progress32, and its style
// takes window styles only. Positions are -32768..32767, sizes 0..32767.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "string_table.h"

namespace strgen {

// Typeface names hold at most 31 characters (32 with the terminator).
inline constexpr std::size_t kMaxTypefaceLength = 31;

struct DialogControl {
  int id = 0;
  std::string windowClass;
  std::u16string text;
  std::vector<std::string> style;  // flag names in file order
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  int line = 0;
};

struct DialogEntry {
  std::uint32_t id = 0;
  std::string name;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::vector<std::string> style;
  int pointSize = 0;  // 0 without a font
  std::u16string typeface;
  std::u16string caption;
  std::vector<DialogControl> controls;
  int line = 0;
};

struct DialogTable {
  std::vector<DialogEntry> dialogs;  // in file order
};

struct DialogParseResult {
  DialogTable table;
  std::string error;  // "file:line: what is wrong"; empty when the file is sound
  bool ok() const { return error.empty(); }
};

DialogParseResult ParseDialogTable(std::string_view content, std::string_view fileName);

// The style flags a dialog file may name; the generated code names them as well.
std::span<const std::string_view> StyleFlagNames();

// The dialogs sorted by id.
std::vector<const DialogEntry*> SortedDialogs(const DialogTable& table);

// Both tables' names become constants of one header: "file:line: ..." for the first
// dialog whose name a text already has, empty when all names are apart.
std::string CheckNamesApart(const StringTable& strings, const DialogTable& dialogs,
                            std::string_view dialogFile);

}  // namespace strgen

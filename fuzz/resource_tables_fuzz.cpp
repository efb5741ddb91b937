// The string and dialog tables the resource generator reads, on any text: a table or a
// refusal naming its line; a table that parses can be written out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog_table.h"
#include "resource_writer.h"
#include "string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const strgen::ParseResult strings = strgen::ParseStringTable(text, "fuzz.txt");
  const strgen::DialogParseResult dialogs = strgen::ParseDialogTable(text, "fuzz.txt");
  if (strings.ok()) {
    (void)strgen::SortedStrings(strings.table);
    const strgen::ModuleNames names{"fuzz", "kFuzzResources", "fuzz.txt"};
    (void)strgen::WriteResourceSource(strings.table, names);
    if (dialogs.ok()) {
      (void)strgen::CheckNamesApart(strings.table, dialogs.table, "fuzz.txt");
      (void)strgen::WriteResourceSource(strings.table, dialogs.table, names);
      (void)strgen::WriteResourceHeader(strings.table, dialogs.table, names);
    }
  }
  return 0;
}

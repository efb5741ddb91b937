// Writes a parsed string table as C++: a source that defines the module's sorted
// LqStringResource array and its LqModuleResources, and a header with the IDS_ constants.
#pragma once

#include <string>
#include <string_view>

#include "string_table.h"

namespace strgen {

struct ModuleNames {
  std::string_view module;     // "lqusbuni": the header is <module>_strings.h
  std::string_view symbol;     // "kLqusbuniResources"
  std::string_view tableFile;  // named in the generated files' first line
};

// The source is plain ASCII: every other character is a \u escape, so it compiles the
// same whatever the compiler takes the source character set to be.
std::string WriteResourceSource(const StringTable& table, const ModuleNames& names);
std::string WriteResourceHeader(const StringTable& table, const ModuleNames& names);

// A UTF-16 text as the body of a u"..." literal.
std::string EscapeForLiteral(std::u16string_view text);

}  // namespace strgen

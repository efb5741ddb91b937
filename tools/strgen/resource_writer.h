// Writes a module's parsed tables as C++: a source that defines the module's sorted
// LqStringResource array, its dialog templates sorted by id and its LqModuleResources, and
// a header with the constants of the texts' and dialogs' names.
#pragma once

#include <string>
#include <string_view>

#include "dialog_table.h"
#include "string_table.h"

namespace strgen {

struct ModuleNames {
  std::string_view module;     // "lqusbuni": the header is <module>_strings.h
  std::string_view symbol;     // "kLqusbuniResources"
  std::string_view tableFile;  // named in the generated files' first line
};

// The source is plain ASCII: every other character is a \u escape, so it compiles the
// same whatever the compiler takes the source character set to be.
std::string WriteResourceSource(const StringTable& table, const DialogTable& dialogs,
                                const ModuleNames& names);
std::string WriteResourceHeader(const StringTable& table, const DialogTable& dialogs,
                                const ModuleNames& names);
// A module without dialogs.
std::string WriteResourceSource(const StringTable& table, const ModuleNames& names);
std::string WriteResourceHeader(const StringTable& table, const ModuleNames& names);

// A UTF-16 text as the body of a u"..." literal.
std::string EscapeForLiteral(std::u16string_view text);

}  // namespace strgen

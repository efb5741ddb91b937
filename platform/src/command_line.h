// The command-line splitting rules, shared by CommandLineToArgvW and process starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq {

// The program token at the start of the line (quotes taken off, no escapes) and where the
// arguments after it begin.
struct ProgramToken {
  std::u16string program;
  std::size_t rest;
  bool quoted;
};
ProgramToken SplitProgramToken(std::u16string_view line);

// The arguments of the line after the program token, by the argument rules.
std::vector<std::u16string> SplitArguments(std::u16string_view line);

}  // namespace lq

/*
 * Learns about a shared library by running nm through the shell and reading its output. One
 * function cuts the listing into lines and collects names in a set; the other lets grep count
 * matching symbols and compares the printed count with zero.
 */
#include "platform_testing/module_symbols.h"

#include <cstdio>

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

std::set<std::string> ExportedSymbols(const std::string& library) {
  std::set<std::string> exported;
  const std::string listing = RunCommand("nm -D --defined-only '" + library + "'");
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(start, end - start);
    // The name follows the last blank on the line: "0000000000001139 T Foo" gives "Foo".
    const std::size_t space = line.rfind(' ');
    if (space != std::string::npos) exported.insert(line.substr(space + 1));
    start = end + 1;
  }
  return exported;
}

bool HasLoadTimeInitialisers(const std::string& library) {
  // Constructors of the module's own code show as _GLOBAL__sub_I_ functions, and processor
  // dispatch at load time brings the runtime's __cpu_indicator_init.
  return RunCommand("nm '" + library + "' | grep -c -E '_GLOBAL__sub_I_|__cpu_indicator_init'") !=
         "0\n";
}

// lq-strgen <table file> <module> <symbol> <source out> <header out>
// Reads one module's string table and writes its C++ source and header. A malformed
// table stops the build with "file:line: what is wrong".
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "resource_writer.h"
#include "string_table.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Leaves an unchanged file alone, so that its dependents are not rebuilt.
bool WriteIfChanged(const std::string& path, const std::string& content) {
  std::string old;
  if (ReadWholeFile(path, old) && old == content) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: lq-strgen <table file> <module> <symbol> <source out> <header out>\n";
    return 2;
  }
  const std::string tablePath = argv[1];
  std::string content;
  if (!ReadWholeFile(tablePath, content)) {
    std::cerr << tablePath << ": cannot read the file\n";
    return 1;
  }
  const strgen::ParseResult parsed = strgen::ParseStringTable(content, tablePath);
  if (!parsed.ok()) {
    std::cerr << parsed.error << "\n";
    return 1;
  }
  // The generated files name the table relative to its module folder, so they do not
  // depend on where the checkout lives.
  const std::string shownName = std::string(argv[2]) + "/" + BaseName(tablePath);
  const strgen::ModuleNames names{argv[2], argv[3], shownName};
  if (!WriteIfChanged(argv[4], strgen::WriteResourceSource(parsed.table, names))) {
    std::cerr << argv[4] << ": cannot write the file\n";
    return 1;
  }
  if (!WriteIfChanged(argv[5], strgen::WriteResourceHeader(parsed.table, names))) {
    std::cerr << argv[5] << ": cannot write the file\n";
    return 1;
  }
  return 0;
}

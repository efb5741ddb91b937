// lq-strgen <table file> <module> <symbol> <source out> <header out> [<dialog file>]
// Reads one module's string table, and its dialog file when it has one, and writes their
// C++ source and header. A malformed file stops the build with "file:line: what is wrong".
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "dialog_table.h"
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
  if (argc != 6 && argc != 7) {
    std::cerr << "usage: lq-strgen <table file> <module> <symbol> <source out> <header out> "
                 "[<dialog file>]\n";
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
  // The generated files name the tables relative to their module folder, so they do not
  // depend on where the checkout lives.
  std::string shownName = std::string(argv[2]) + "/" + BaseName(tablePath);
  strgen::DialogTable dialogs;
  if (argc == 7) {
    const std::string dialogPath = argv[6];
    if (!ReadWholeFile(dialogPath, content)) {
      std::cerr << dialogPath << ": cannot read the file\n";
      return 1;
    }
    strgen::DialogParseResult parsedDialogs = strgen::ParseDialogTable(content, dialogPath);
    if (!parsedDialogs.ok()) {
      std::cerr << parsedDialogs.error << "\n";
      return 1;
    }
    const std::string clash =
        strgen::CheckNamesApart(parsed.table, parsedDialogs.table, dialogPath);
    if (!clash.empty()) {
      std::cerr << clash << "\n";
      return 1;
    }
    dialogs = std::move(parsedDialogs.table);
    shownName += " and " + std::string(argv[2]) + "/" + BaseName(dialogPath);
  }
  const strgen::ModuleNames names{argv[2], argv[3], shownName};
  if (!WriteIfChanged(argv[4], strgen::WriteResourceSource(parsed.table, dialogs, names))) {
    std::cerr << argv[4] << ": cannot write the file\n";
    return 1;
  }
  if (!WriteIfChanged(argv[5], strgen::WriteResourceHeader(parsed.table, dialogs, names))) {
    std::cerr << argv[5] << ": cannot write the file\n";
    return 1;
  }
  return 0;
}

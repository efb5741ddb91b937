/*
 * Splits command lines into arguments and rebuilds this process's own line from what Linux
 * provides. The first token follows simpler rules than the rest, so SplitProgramToken runs first
 * and its rest offset tells SplitArguments where to go on. CommandLineToArgvW joins the two and
 * returns a single block that LocalFree releases. GetCommandLineW works the other way, quoting the
 * entries of /proc/self/cmdline into one line.
 */
#include "command_line.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/error.h"
#include "platform/process.h"
#include "platform/text.h"

namespace lq {
namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

}  // namespace

ProgramToken SplitProgramToken(std::u16string_view line) {
  ProgramToken token{u"", 0, false};
  std::size_t i = 0;
  bool inQuotes = false;
  for (; i < line.size(); ++i) {
    const char16_t c = line[i];
    // Quotes only switch blank handling on and off and are dropped; backslashes are plain
    // characters here, so "C:\My Dir\a.exe" in quotes keeps each of them.
    if (c == u'"') {
      inQuotes = !inQuotes;
      token.quoted = true;
    } else if (IsBlank(c) && !inQuotes) {
      break;
    } else {
      token.program += c;
    }
  }
  // Points at the blank that ended the token, or at the line's end; SplitArguments skips leading
  // blanks itself.
  token.rest = i;
  return token;
}

std::vector<std::u16string> SplitArguments(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string argument;
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
      if (line[i] == u'\\') {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == u'\\') {
          ++backslashes;
          ++i;
        }
        if (i < line.size() && line[i] == u'"') {
          argument.append(backslashes / 2, u'\\');
          if (backslashes % 2 == 1) {
            argument += u'"';
            ++i;
          }
        } else {
          argument.append(backslashes, u'\\');
        }
      } else if (line[i] == u'"') {
        // A doubled quote inside quotes gives one literal quote and the quoted stretch goes on.
        if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
          argument += u'"';
          i += 2;
        } else {
          inQuotes = !inQuotes;
          ++i;
        }
      } else {
        argument += line[i];
        ++i;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace lq

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count) {
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> parts;
  const std::u16string_view line =
      commandLine == nullptr ? std::u16string_view() : std::u16string_view(commandLine);
  // An empty or null line yields one entry, the path of the running executable; it is empty if the
  // link cannot be read.
  if (line.empty()) {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    parts.push_back(LqFromUtf8(length > 0 ? std::string_view(path, static_cast<std::size_t>(length))
                                          : std::string_view()));
  } else {
    const lq::ProgramToken program = lq::SplitProgramToken(line);
    parts.push_back(program.program);
    for (auto& argument : lq::SplitArguments(line.substr(program.rest))) {
      parts.push_back(std::move(argument));
    }
  }
  // One block: the pointer array, then the texts.
  std::size_t bytes = (parts.size() + 1) * sizeof(LPWSTR);
  for (const auto& part : parts) bytes += (part.size() + 1) * sizeof(WCHAR);
  // The zeroed block supplies the null pointer after the last argument and the terminator of each
  // text, so the copies below move characters only. The pointers come first because they need the
  // stricter alignment.
  void* block = std::calloc(1, bytes);
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* pointers = static_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(pointers + parts.size() + 1);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    pointers[k] = text;
    std::memcpy(text, parts[k].data(), parts[k].size() * sizeof(WCHAR));
    text += parts[k].size() + 1;
  }
  *count = static_cast<int>(parts.size());
  return pointers;
}

// Matches the calloc in CommandLineToArgvW: one call frees the pointers and the texts together.
HANDLE LocalFree(HANDLE memory) {
  std::free(memory);
  return nullptr;
}

LPWSTR GetCommandLineW() {
  // Read once; the text lives as long as the process, as on the target.
  static std::u16string* line = [] {
    auto* text = new std::u16string;
    // When set, this variable replaces the whole line and is taken as it is, without quoting.
    if (const char* given = std::getenv("LQ_COMMAND_LINE")) {
      *text = LqFromUtf8(given);
      return text;
    }
    FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (file == nullptr) return text;
    std::string all;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      all.append(buffer, n);
    std::fclose(file);
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find('\0', start);
      if (end == std::string::npos) end = all.size();
      const std::u16string argument = LqFromUtf8(std::string_view(all).substr(start, end - start));
      if (!text->empty()) *text += u' ';
      // An empty argument needs quotes too, or it would vanish between two blanks.
      const bool needsQuotes =
          argument.empty() || argument.find_first_of(u" \t\"") != std::u16string::npos;
      if (needsQuotes) *text += u'"';
      for (char16_t c : argument) {
        if (c == u'"') *text += u'\\';
        *text += c;
      }
      if (needsQuotes) *text += u'"';
      start = end + 1;
    }
    return text;
  }();
  return line->data();
}

// The words and texts of a table line, read the same way in string and dialog tables.
// Texts are UTF-8 with the escapes \n, \t, \\, \" and \uXXXX, control characters only
// as escapes, optionally in double quotes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace strgen {

bool IsBlank(char c);
std::string_view SkipBlanks(std::string_view text);
// Splits off the first blank-separated word of text.
std::string_view TakeWord(std::string_view& text);
// A C identifier: letters, digits and '_', not starting with a digit.
bool IsIdentifier(std::string_view name);

// Reads from line[pos] into out: up to and including the closing quote when quoted (pos
// then stands on the opening quote), otherwise to the end of the line. Moves pos behind
// what was read. On a fault returns false with the reason in error.
bool ReadTextLiteral(std::string_view line, std::size_t& pos, bool quoted, std::u16string& out,
                     std::string& error);

// Reads a table file line by line and keeps its first fault as "file:line: message".
class TableReader {
 public:
  explicit TableReader(std::string_view fileName) : fileName_(fileName) {}

  // Hands every line that holds more than blanks or a comment to parseLine, without its line
  // end and its leading blanks, once it is known to be valid UTF-8; stops at the first fault.
  template <typename ParseLine>
  void ReadLines(std::string_view content, ParseLine parseLine) {
    int lineNumber = 0;
    while (!content.empty() && !failed()) {
      const std::size_t end = content.find('\n');
      std::string_view line = content.substr(0, end);
      content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
      line_ = ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!IsValidUtf8(line)) {
        Fail("invalid UTF-8");
        return;
      }
      const std::string_view rest = SkipBlanks(line);
      if (!rest.empty() && rest.front() != '#') parseLine(rest);
    }
  }

  // Keeps the first fault only; always false, so callers can return it.
  bool Fail(int line, const std::string& message);
  bool Fail(const std::string& message) { return Fail(line_, message); }
  bool failed() const { return !error_.empty(); }
  // The line being read.
  int line() const { return line_; }
  std::string TakeError() { return std::move(error_); }

 private:
  static bool IsValidUtf8(std::string_view line);

  std::string_view fileName_;
  int line_ = 0;
  std::string error_;
};

}  // namespace strgen

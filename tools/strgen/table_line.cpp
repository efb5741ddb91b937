/*
 * Cuts a table line into words and turns its text into UTF-16. Each reader takes what it wants
 * from the front and leaves the view or position at the rest, so calls follow the order of the
 * line. ReadTextLiteral hands backslashes to ReadEscape and other characters to DecodeUtf8. These
 * readers report a bare reason, and TableReader::Fail puts the file name and line number before
 * it.
 */
#include "table_line.h"

#include <algorithm>
#include <optional>

#include "utf.h"

namespace strgen {
namespace {

std::optional<unsigned> HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Expects pos on the backslash. A fault adds nothing to out, but pos may already have moved into
// the escape.
bool ReadEscape(std::string_view text, std::size_t& pos, std::u16string& out, std::string& error) {
  if (pos + 1 >= text.size()) {
    error = "bad escape: '\\' at the end of the line";
    return false;
  }
  const char kind = text[pos + 1];
  pos += 2;
  switch (kind) {
    case 'n':
      out.push_back(u'\n');
      return true;
    case 't':
      out.push_back(u'\t');
      return true;
    case '\\':
      out.push_back(u'\\');
      return true;
    case '"':
      out.push_back(u'"');
      return true;
    case 'u': {
      char32_t value = 0;
      for (int i = 0; i < 4; ++i) {
        const auto digit = pos < text.size() ? HexValue(text[pos]) : std::nullopt;
        if (!digit) {
          error = "bad escape: \\u needs four hex digits";
          return false;
        }
        // Each digit shifts the earlier ones up by four bits: 00E9 gives 0, 0, 0xE, then 0xE9.
        value = (value << 4) | *digit;
        ++pos;
      }
      // Surrogates are refused even as a pair of escapes, because AppendUtf16 must not get one; a
      // character above U+FFFF has to stand in the line as UTF-8.
      if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        error = "bad escape: \\u" + std::string(text.substr(pos - 4, 4)) + " is not a character";
        return false;
      }
      AppendUtf16(out, value);
      return true;
    }
    default: {
      // The character after the backslash may be several bytes long. Decoding it from its first
      // byte lets the message quote it whole instead of cutting it.
      std::size_t next = pos - 1;
      const bool valid = DecodeUtf8(text, next).has_value();
      const std::string shown = valid ? std::string(text.substr(pos - 1, next - (pos - 1))) : "?";
      error = "bad escape '\\" + shown + "'";
      return false;
    }
  }
}

}  // namespace

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

// With "  ID  x" the word is "ID" and text becomes "  x". An empty word means that nothing but
// blanks was left.
std::string_view TakeWord(std::string_view& text) {
  text = SkipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text = text.substr(end);
  return word;
}

bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isAlpha(name[0]) && name[0] != '_') return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9') || c == '_'; });
}

bool ReadTextLiteral(std::string_view line, std::size_t& pos, bool quoted, std::u16string& out,
                     std::string& error) {
  if (quoted) ++pos;
  while (pos < line.size()) {
    const char c = line[pos];
    if (quoted && c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (!ReadEscape(line, pos, out, error)) return false;
      continue;
    }
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters. A raw tab is refused here too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      error = "control character in text; write it as an escape";
      return false;
    }
    const auto codePoint = DecodeUtf8(line, pos);
    if (!codePoint) {
      error = "invalid UTF-8";
      return false;
    }
    AppendUtf16(out, *codePoint);
  }
  if (quoted) {
    error = "unterminated quoted text";
    return false;
  }
  return true;
}

bool TableReader::Fail(int line, const std::string& message) {
  // The prefix makes the stored error non-empty even for an empty message, which failed() relies
  // on.
  if (error_.empty()) error_ = std::string(fileName_) + ":" + std::to_string(line) + ": " + message;
  return false;
}

bool TableReader::IsValidUtf8(std::string_view line) {
  for (std::size_t pos = 0; pos < line.size();) {
    if (!DecodeUtf8(line, pos)) return false;
  }
  return true;
}

}  // namespace strgen

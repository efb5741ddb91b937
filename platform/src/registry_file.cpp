/*
 * Converts a registry hive to and from its text form, one section per key and one line per value.
 * ParseRegistry walks the text line by line, and ParseQuoted, Unescape and ParseData take each
 * line apart; FormatRegistry goes the other way through Escape. Both directions must agree on
 * escapes and type prefixes, because a registry change parses the file and writes all of it back.
 * Data that does not fit a readable form is written as hex bytes and so keeps its exact content.
 */
#include "registry_file.h"

#include <cstdio>
#include <string_view>

#include "platform/text.h"

namespace lq {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned value) {
  out.push_back(kHexDigits[(value >> 4) & 0xF]);
  out.push_back(kHexDigits[value & 0xF]);
}

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

std::string Escape(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      out += LqToUtf8(text.substr(i, 2));
      ++i;
    } else if (IsSurrogate(c)) {
      out += "\\u";
      AppendHexByte(out, static_cast<unsigned>(c >> 8));
      AppendHexByte(out, static_cast<unsigned>(c & 0xFF));
    } else if (c < 0x20 || c == 0x7F) {
      // A raw newline would split the line in two for ParseRegistry, so it becomes \x0a.
      out += "\\x";
      AppendHexByte(out, c);
    } else if (c == u'\\' || c == u'"') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out += LqToUtf8(text.substr(i, 1));
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(std::string_view digits, unsigned long& value) {
  // Eight digits are 32 bits, which fits a DWORD; longer input is refused rather than cut.
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (const char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  return true;
}

// Reads an escaped text (the inside of quotes or brackets).
bool Unescape(std::string_view text, std::u16string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto plain = text.find('\\', i);
    // Text up to the next backslash is converted in one piece, so multi-byte UTF-8 sequences are
    // not split.
    out += LqFromUtf8(text.substr(i, plain == std::string_view::npos ? plain : plain - i));
    if (plain == std::string_view::npos) break;
    if (plain + 1 >= text.size()) return false;
    const char kind = text[plain + 1];
    if (kind == '\\' || kind == '"') {
      out.push_back(static_cast<char16_t>(kind));
      i = plain + 2;
    } else if (kind == 'x' || kind == 'u') {
      const std::size_t digits = kind == 'x' ? 2 : 4;
      unsigned long value = 0;
      // The length test comes first, so a cut-off escape such as \x4 at the end fails instead of
      // being read as 4.
      if (plain + 2 + digits > text.size() ||
          !ParseHexNumber(text.substr(plain + 2, digits), value)) {
        return false;
      }
      out.push_back(static_cast<char16_t>(value));
      i = plain + 2 + digits;
    } else {
      return false;
    }
  }
  return true;
}

// A quoted text at the start of `line`; `rest` receives what follows the closing quote.
bool ParseQuoted(std::string_view line, std::u16string& text, std::string_view& rest) {
  if (line.empty() || line[0] != '"') return false;
  // A backslash skips the character after it, so an escaped quote does not end the text: in
  // "a\"b"= the index goes 1, 2, 4, 5 and stops at the last quote.
  std::size_t i = 1;
  while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2u : 1u;
  if (i >= line.size()) return false;
  if (!Unescape(line.substr(1, i - 1), text)) return false;
  rest = line.substr(i + 1);
  return true;
}

bool ParseBytes(std::string_view list, std::vector<BYTE>& data) {
  data.clear();
  if (list.empty()) return true;
  std::size_t i = 0;
  for (;;) {
    // Each round needs two digits, so "01,ff" gives two bytes while "01," fails after its comma.
    if (i + 2 > list.size()) return false;
    const int high = HexValue(list[i]);
    const int low = HexValue(list[i + 1]);
    if (high < 0 || low < 0) return false;
    data.push_back(static_cast<BYTE>(high * 16 + low));
    i += 2;
    if (i == list.size()) return true;
    if (list[i] != ',') return false;
    ++i;
  }
}

// REG_SZ data that is exactly one terminated text without inner zeros.
bool IsPlainText(const std::vector<BYTE>& data, std::u16string& text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  text.clear();
  // The loop stops before the last unit, which has to be the terminator: 41 00 00 00 is the text
  // A, while 41 00 alone fails and is written as hex(1):41,00.
  for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) return false;
    text.push_back(unit);
  }
  return data[data.size() - 2] == 0 && data[data.size() - 1] == 0;
}

bool ParseData(std::string_view typed, RegistryValue& value) {
  if (typed.starts_with("sz:")) {
    std::u16string text;
    std::string_view rest;
    if (!ParseQuoted(typed.substr(3), text, rest) || !rest.empty()) return false;
    value.type = 1;
    value.data.clear();
    // Low byte first. The terminator that FormatRegistry leaves out is put back afterwards, so the
    // data returns with its original length.
    for (const char16_t unit : text) {
      value.data.push_back(static_cast<BYTE>(unit & 0xFF));
      value.data.push_back(static_cast<BYTE>(unit >> 8));
    }
    value.data.push_back(0);
    value.data.push_back(0);
    return true;
  }
  if (typed.starts_with("dword:")) {
    unsigned long number = 0;
    // Six characters of prefix plus exactly eight digits: dword:0000000a becomes the bytes 0a 00
    // 00 00.
    if (typed.size() != 14 || !ParseHexNumber(typed.substr(6), number)) return false;
    value.type = 4;
    value.data = {static_cast<BYTE>(number & 0xFF), static_cast<BYTE>((number >> 8) & 0xFF),
                  static_cast<BYTE>((number >> 16) & 0xFF),
                  static_cast<BYTE>((number >> 24) & 0xFF)};
    return true;
  }
  if (typed.starts_with("hex:")) {
    value.type = 3;
    return ParseBytes(typed.substr(4), value.data);
  }
  if (typed.starts_with("hex(")) {
    // The type is in hex too: hex(7):41,00 has type 7 and two bytes, and nothing after the colon
    // means empty data.
    const auto close = typed.find("):");
    unsigned long type = 0;
    if (close == std::string_view::npos || !ParseHexNumber(typed.substr(4, close - 4), type)) {
      return false;
    }
    value.type = static_cast<DWORD>(type);
    return ParseBytes(typed.substr(close + 2), value.data);
  }
  return false;
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
  return LqEqualNoCase(a, b);
}

}  // namespace

// Fills the hive as it reads and stops at the first bad line, so after false it may hold only a
// part. Blank lines and lines starting with # are skipped and not kept, so hand-written comments
// vanish at the next rewrite.
bool ParseRegistry(const std::string& text, RegistryHive& hive) {
  hive.keys.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') return false;
      RegistryKey key;
      if (!Unescape(line.substr(1, line.size() - 2), key.path)) return false;
      for (const RegistryKey& known : hive.keys) {
        if (SameName(known.path, key.path)) return false;  // one section per key
      }
      hive.keys.push_back(std::move(key));
      continue;
    }
    if (hive.keys.empty()) return false;  // a value outside any key
    RegistryValue value;
    std::string_view rest;
    if (line.starts_with("@=")) {
      rest = line.substr(1);
    } else if (!ParseQuoted(line, value.name, rest)) {
      return false;
    }
    if (rest.empty() || rest[0] != '=' || !ParseData(rest.substr(1), value)) return false;
    auto& values = hive.keys.back().values;
    for (const RegistryValue& known : values) {
      // Names that differ only in case are the same value, so a second one makes the whole file
      // invalid; lookups can then count on at most one match.
      if (SameName(known.name, value.name)) return false;
    }
    values.push_back(std::move(value));
  }
  return true;
}

std::string FormatRegistry(const RegistryHive& hive) {
  std::string out = "# Registry of this prefix: one [key] a section, one value a line.\n";
  for (const RegistryKey& key : hive.keys) {
    out += "\n[" + Escape(key.path) + "]\n";
    for (const RegistryValue& value : key.values) {
      out += value.name.empty() ? std::string("@") : "\"" + Escape(value.name) + "\"";
      out += '=';
      std::u16string text;
      if (value.type == 1 && IsPlainText(value.data, text)) {
        out += "sz:\"" + Escape(text) + "\"";
      } else if (value.type == 4 && value.data.size() == 4) {
        char number[16];
        // The top byte is widened to unsigned before its shift, since shifting an int by 24 could
        // reach the sign bit.
        std::snprintf(
            number, sizeof number, "dword:%08x",
            static_cast<unsigned>(value.data[0] | (value.data[1] << 8) | (value.data[2] << 16)) |
                (static_cast<unsigned>(value.data[3]) << 24));
        out += number;
      } else {
        if (value.type == 3) {
          out += "hex:";
        } else {
          char prefix[24];
          std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
          out += prefix;
        }
        for (std::size_t i = 0; i < value.data.size(); ++i) {
          if (i > 0) out.push_back(',');
          AppendHexByte(out, value.data[i]);
        }
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace lq

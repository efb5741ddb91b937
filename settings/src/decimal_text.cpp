/*
 * Reads decimal numbers from text. DecimalPrefixValue skips leading blanks, takes the number the
 * text starts with and gives 0 when there is none, while ParseDecimal accepts no blanks and no
 * trailing characters. Both go through ReadNumber, which deals with the sign itself.
 */
#include "settings/decimal_text.h"

#include <charconv>
#include <string>

namespace {

// from_chars takes neither a leading '+' nor hexadecimal forms; decimal digits, one point
// and an exponent are what users type.
std::from_chars_result ReadNumber(const char* first, const char* last, double& value) {
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // This test after the sign keeps out what from_chars would still accept here: a second '-',
  // "inf" and "nan".
  if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) {
    return {first, std::errc::invalid_argument};
  }
  std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc() && negative) value = -value;
  return r;
}

}  // namespace

double DecimalPrefixValue(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end &&
         (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) {
    ++p;
  }
  double value = 0.0;
  if (ReadNumber(p, end, value).ec != std::errc()) return 0.0;
  return value;
}

double DecimalPrefixValue(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) {
    // No number continues past a non-ASCII character, so cutting there leaves the value of the
    // prefix unchanged.
    if (c > 0x7F) break;
    narrow += static_cast<char>(c);
  }
  return DecimalPrefixValue(narrow);
}

std::optional<double> ParseDecimal(std::string_view text) {
  double value = 0.0;
  std::from_chars_result r = ReadNumber(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

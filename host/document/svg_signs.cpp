/*
 * Walks the SVG once, telling comments, character data, text and tags apart, and edits only quoted
 * values inside tags. The result is a copy of the same length changed in place, so one index
 * serves both strings.
 */
#include "svg_signs.h"

#include <cctype>

namespace {

// A prefix longer than the remaining text compares unequal, as substr stops at the end.
bool Starts(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '-' || c == '_' ||
         c == '.';
}

}  // namespace

std::string WithoutPlusSigns(std::string_view svg) {
  std::string out(svg);
  std::size_t i = 0;
  const std::size_t n = svg.size();
  // Passes over the span up to the end marker, as it stands.
  const auto skipTo = [&](std::string_view end) {
    const std::size_t at = svg.find(end, i);
    i = at == std::string_view::npos ? n : at + end.size();
  };
  while (i < n) {
    if (Starts(svg, i, "<!--")) {
      skipTo("-->");
    } else if (Starts(svg, i, "<![CDATA[")) {
      skipTo("]]>");
    } else if (svg[i] != '<') {
      ++i;
    } else {
      // A tag: its attribute values, each after its name.
      std::string_view name;
      for (++i; i < n && svg[i] != '>';) {
        if (IsNameCharacter(svg[i])) {
          const std::size_t start = i;
          while (i < n && IsNameCharacter(svg[i])) ++i;
          name = svg.substr(start, i - start);
        } else if (svg[i] == '"' || svg[i] == '\'') {
          const char quote = svg[i++];
          // The suffix test covers both "href" and "xlink:href"; a plus sign in base64 data is
          // part of the data.
          const bool link = name.size() >= 4 && name.substr(name.size() - 4) == "href";
          for (; i < n && svg[i] != quote; ++i) {
            const char before = out[i - 1];
            const char next = i + 1 < n ? svg[i + 1] : '\0';
            // "0+281" becomes "0 281" and "+.5" becomes " .5", while "1e+5" keeps its exponent's
            // sign.
            if (!link && svg[i] == '+' && before != 'e' && before != 'E' &&
                (std::isdigit(static_cast<unsigned char>(next)) != 0 || next == '.')) {
              out[i] = ' ';
            }
          }
          if (i < n) ++i;
        } else {
          ++i;
        }
      }
      if (i < n) ++i;
    }
  }
  return out;
}

/*
 * Turns the text of a page description into a Document, one line at a time. ParseDocument splits
 * the text and hands each line to ParseLine, which takes words from a LineReader and adds either a
 * page or a drawing call on the last page. The small parsers only say yes or no; ParseLine words
 * the reason and ParseDocument puts the line number before it. Pages are filled as lines are read,
 * so after a failure the Document may hold the lines before the bad one.
 */
#include "page_description.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/text.h"

namespace {

struct Named {
  const char* name;
  ULONG color;
};

// iSolidColor values, 0x00BBGGRR.
constexpr Named kColors[] = {{"black", 0x000000}, {"red", 0x0000FF},    {"green", 0x00FF00},
                             {"blue", 0xFF0000},  {"yellow", 0x00FFFF}, {"magenta", 0xFF00FF},
                             {"cyan", 0xFFFF00},  {"white", 0xFFFFFF}};

// Points at the caller's line, which must outlive the reader. A copy shares the line but has its
// own position, so ParseLine can look a word ahead on a copy without using it up.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : text_(&line) {}

  // The next word, or a double-quoted text with \" and \\ escapes.
  bool Next(std::string& word, bool& quoted) {
    const std::string& line = *text_;
    while (pos_ < line.size() && (line[pos_] == ' ' || line[pos_] == '\t')) ++pos_;
    // A # starts a comment only where a word would begin; inside a word, as in a#b, it is kept.
    if (pos_ >= line.size() || line[pos_] == '#') return false;
    word.clear();
    quoted = line[pos_] == '"';
    if (quoted) {
      ++pos_;
      while (pos_ < line.size() && line[pos_] != '"') {
        // Steps over the backslash so that the character after it is taken as it is: \" adds a
        // quote without ending the text. A backslash that is the line's last character stands for
        // itself.
        if (line[pos_] == '\\' && pos_ + 1 < line.size()) ++pos_;
        word += line[pos_++];
      }
      if (pos_ >= line.size()) return false;
      ++pos_;
      return true;
    }
    while (pos_ < line.size() && line[pos_] != ' ' && line[pos_] != '\t') word += line[pos_++];
    return true;
  }

 private:
  const std::string* text_;
  std::size_t pos_ = 0;
};

// The whole text must be a number: "12px" leaves `end` at the p and is refused. The bounds keep
// later casts to LONG in range, and NaN fails both comparisons. `value` may be written even when
// the result is false.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an older error would otherwise refuse a
  // good number.
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && errno == 0 && value > -1e7 && value < 1e7;
}

bool ParseInteger(const std::string& text, LONG& value) {
  double v = 0;
  // Truncating and comparing lets whole values through however they are written: 3.0 and 1e3 pass,
  // while 2.5 becomes 2 and is refused.
  if (!ParseNumber(text, v) || v != static_cast<double>(static_cast<LONG>(v))) return false;
  value = static_cast<LONG>(v);
  return true;
}

// "a,b" or "a,b,c,d" as numbers.
bool ParseList(const std::string& text, std::vector<double>& values, std::size_t count) {
  values.clear();
  std::size_t start = 0;
  // The test is <= so that an empty last part is still looked at: in "1," the start moves to 2,
  // the text's size, and the empty part is refused as a number.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double v = 0;
    if (!ParseNumber(part, v)) return false;
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values.size() == count;
}

// `count` may be at most 4, the size of `out`. Only the first `count` entries are written; the
// others keep the caller's values.
bool ParseIntegers(const std::string& text, std::array<LONG, 4>& out, std::size_t count) {
  std::vector<double> values;
  if (!ParseList(text, values, count)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (values[i] != static_cast<double>(static_cast<LONG>(values[i]))) return false;
    out[i] = static_cast<LONG>(values[i]);
  }
  return true;
}

bool ParseColor(const std::string& text, ULONG& color) {
  for (const Named& named : kColors) {
    if (text == named.name) {
      color = named.color;
      return true;
    }
  }
  // One to six characters may follow 0x, read as blue, green, red: 0xFF0000 is the same as "blue".
  if (text.size() > 2 && text.size() <= 8 && text.rfind("0x", 0) == 0) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
    if (*end == '\0') {
      color = static_cast<ULONG>(value);
      return true;
    }
  }
  return false;
}

// Subpaths: "M x,y x,y ... [Z]" repeated.
bool ParseSubpaths(LineReader& reader, std::vector<Subpath>& subpaths, std::string& why) {
  std::string word;
  bool quoted = false;
  while (reader.Next(word, quoted)) {
    if (word == "M") {
      // M stands alone as a word; its points follow as words of their own. After a Z another M is
      // needed before more points.
      subpaths.emplace_back();
    } else if (word == "Z") {
      if (subpaths.empty() || subpaths.back().closed) {
        why = "Z without an open subpath";
        return false;
      }
      subpaths.back().closed = true;
    } else {
      std::vector<double> xy;
      if (subpaths.empty() || subpaths.back().closed || !ParseList(word, xy, 2)) {
        why = "expected a point x,y after M, got \"" + word + "\"";
        return false;
      }
      subpaths.back().points.push_back({xy[0], xy[1]});
    }
  }
  if (subpaths.empty()) {
    why = "a path needs at least one subpath (M x,y ...)";
    return false;
  }
  // Checked only now because a subpath's points are complete once the next M or the line's end is
  // reached. "M 1,1 M 2,2 3,3" is refused for its first subpath.
  for (const Subpath& subpath : subpaths) {
    if (subpath.points.size() < 2) {
      why = "a subpath needs at least two points";
      return false;
    }
  }
  return true;
}

// Stroke and fill return from their own branch because ParseSubpaths reads to the end of the line.
// The other calls go on to the shared check for leftover words at the bottom.
bool ParseLine(const std::string& line, const std::string& folder, Document& document,
               std::string& why) {
  LineReader reader(line);
  std::string verb;
  bool quoted = false;
  if (!reader.Next(verb, quoted)) return true;  // blank or comment
  if (verb == "page") {
    document.pages.emplace_back();
    std::string extra;
    if (reader.Next(extra, quoted)) {
      why = "page takes no arguments";
      return false;
    }
    return true;
  }
  if (document.pages.empty()) {
    why = "drawing before the first \"page\"";
    return false;
  }
  std::vector<DrawCall>& calls = document.pages.back().calls;
  std::string word;
  if (verb == "stroke" || verb == "fill") {
    ULONG color = 0;
    if (!reader.Next(word, quoted) || !ParseColor(word, color)) {
      why = "expected a colour after " + verb;
      return false;
    }
    std::vector<Subpath> subpaths;
    std::size_t chunk = 0;
    // Looks at the next word on a copy. Only when it is chunk= does `reader` move past it;
    // otherwise the word, normally M, is still there for ParseSubpaths. Without chunk= the count
    // stays 0, a value that cannot be written in the document.
    LineReader rest = reader;
    if (verb == "stroke" && rest.Next(word, quoted) && word.rfind("chunk=", 0) == 0) {
      LONG n = 0;
      if (!ParseInteger(word.substr(6), n) || n < 1) {
        why = "chunk= takes a point count of at least 1";
        return false;
      }
      chunk = static_cast<std::size_t>(n);
      reader = rest;
    }
    if (!ParseSubpaths(reader, subpaths, why)) return false;
    if (verb == "stroke") {
      calls.push_back(StrokeCall{color, chunk, std::move(subpaths)});
    } else {
      calls.push_back(FillCall{color, std::move(subpaths)});
    }
    return true;
  }
  if (verb == "line") {
    ULONG color = 0;
    std::array<LONG, 4> a{}, b{};
    std::string p1, p2;
    if (!reader.Next(word, quoted) || !ParseColor(word, color) || !reader.Next(p1, quoted) ||
        !reader.Next(p2, quoted) || !ParseIntegers(p1, a, 2) || !ParseIntegers(p2, b, 2)) {
      why = "line takes a colour and two whole-pixel points: line red 1,2 3,4";
      return false;
    }
    calls.push_back(LineCall{color, a[0], a[1], b[0], b[1]});
  } else if (verb == "bitblt" || verb == "copybits" || verb == "stretchblt" ||
             verb == "stretchbltrop") {
    std::array<LONG, 4> r{};
    std::string rect, file;
    if (!reader.Next(rect, quoted) || !ParseIntegers(rect, r, 4) || !reader.Next(file, quoted)) {
      why = verb + " takes a rectangle and an image file";
      return false;
    }
    BlitCall call;
    call.kind = verb == "bitblt"       ? BlitKind::BitBlt
                : verb == "copybits"   ? BlitKind::CopyBits
                : verb == "stretchblt" ? BlitKind::StretchBlt
                                       : BlitKind::StretchBltROP;
    // The same four numbers mean different things by call: position and size for these two, edges
    // for the stretching ones.
    if (call.kind == BlitKind::BitBlt || call.kind == BlitKind::CopyBits) {
      // x,y,w,h
      if (r[2] < 0 || r[3] < 0) {
        why = verb + " takes x,y,width,height with no negative size";
        return false;
      }
      // 10,20,30,40 becomes left 10, top 20, right 40, bottom 60. ParseNumber's bounds keep the
      // sums below 2e7.
      call.left = r[0];
      call.top = r[1];
      call.right = r[0] + r[2];
      call.bottom = r[1] + r[3];
    } else {
      // Taken as left, top, right, bottom as written; a right edge smaller than the left is
      // accepted.
      call.left = r[0];
      call.top = r[1];
      call.right = r[2];
      call.bottom = r[3];
    }
    // A relative name is looked for beside the document, not in the working directory. Only the
    // path is kept; the image is not opened here.
    call.imagePath = !file.empty() && file[0] == '/' ? file : folder + "/" + file;
    calls.push_back(call);
  } else if (verb == "text") {
    std::array<LONG, 4> at{};
    double size = 0;
    std::string position, sizeText, text;
    bool textQuoted = false;
    // The string has a flag of its own because a bare word is refused even when it would do as
    // text.
    if (!reader.Next(position, quoted) || !ParseIntegers(position, at, 2) ||
        !reader.Next(sizeText, quoted) || !ParseNumber(sizeText, size) || size <= 0 ||
        !reader.Next(text, textQuoted) || !textQuoted) {
      why = "text takes x,y, a size in pixels and a quoted string";
      return false;
    }
    TextCall call{at[0], at[1], size, LqFromUtf8(text), std::nullopt};
    if (reader.Next(word, quoted)) {
      std::array<LONG, 4> clip{};
      if (word.rfind("clip=", 0) != 0 || !ParseIntegers(word.substr(5), clip, 4)) {
        why = "text takes only clip=left,top,right,bottom after the string";
        return false;
      }
      call.clip = clip;
    }
    calls.push_back(call);
  } else {
    why = "unknown drawing call \"" + verb + "\"";
    return false;
  }
  if (reader.Next(word, quoted)) {
    why = "unexpected \"" + word + "\" at the end";
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first line that fails. Blank and comment lines count too, so the number matches
// what an editor shows.
bool ParseDocument(const std::string& text, const std::string& folder, Document& document,
                   std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string why;
    if (!ParseLine(line, folder, document, why)) {
      error = std::to_string(number) + ": " + why;
      return false;
    }
  }
  if (document.pages.empty()) {
    error = std::to_string(number) + ": the document has no page";
    return false;
  }
  return true;
}

#include "document_format.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Skips white space, an XML declaration, comments and a document type declaration; true
// when the first element is <svg>, with or without a namespace prefix.
bool IsSvg(std::string_view text) {
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  for (;;) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
      text.remove_prefix(1);
    }
    if (text.empty() || text.front() != '<') return false;
    std::string_view end;
    if (StartsWith(text, "<?")) {
      end = "?>";
    } else if (StartsWith(text, "<!--")) {
      end = "-->";
    } else if (StartsWith(text, "<!")) {
      // A document type declaration, with or without an internal subset in brackets.
      const std::size_t bracket = text.find('['), close = text.find('>');
      end = bracket < close ? "]>" : ">";
    } else {
      break;
    }
    const std::size_t at = text.find(end);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + end.size());
  }
  text.remove_prefix(1);
  const std::size_t nameEnd = text.find_first_of(" \t\r\n/>");
  std::string_view name = text.substr(0, nameEnd);
  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
  return name == "svg";
}

// The first word of the first line that is neither blank nor a comment is one of the
// format's own words.
bool IsPageDescription(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  static constexpr std::array<std::string_view, 9> kWords = {
      "page",     "stroke",     "fill",          "line", "bitblt",
      "copybits", "stretchblt", "stretchbltrop", "text"};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(at, lineEnd - at);
    at = lineEnd + 1;
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    if (line.front() == '#') continue;
    const std::string_view word = line.substr(0, line.find_first_of(" \t\r#"));
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
  }
  // Nothing but comments and blank lines: a page description without a page.
  return true;
}

}  // namespace

DocumentFormat DetectDocumentFormat(std::string_view head, std::size_t size) {
  if (size == 0) return DocumentFormat::Empty;
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return DocumentFormat::Png;
  if (StartsWith(head, "\xFF\xD8\xFF")) return DocumentFormat::Jpeg;
  // Readers accept the PDF header anywhere in the first kilobyte.
  if (head.substr(0, 1024).find("%PDF-") != std::string_view::npos) return DocumentFormat::Pdf;
  if (IsSvg(head)) return DocumentFormat::Svg;
  if (IsPageDescription(head)) return DocumentFormat::PageDescription;
  return DocumentFormat::Unknown;
}

const char* DocumentFormatName(DocumentFormat format) {
  switch (format) {
    case DocumentFormat::Empty:
      return "empty file";
    case DocumentFormat::PageDescription:
      return "page description";
    case DocumentFormat::Pdf:
      return "PDF";
    case DocumentFormat::Svg:
      return "SVG";
    case DocumentFormat::Png:
      return "PNG";
    case DocumentFormat::Jpeg:
      return "JPEG";
    case DocumentFormat::Unknown:
      break;
  }
  return "unknown";
}

DocumentFormat FormatOfName(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return DocumentFormat::Unknown;
  }
  std::string ending = path.substr(dot + 1);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == "pdf") return DocumentFormat::Pdf;
  if (ending == "svg") return DocumentFormat::Svg;
  if (ending == "png") return DocumentFormat::Png;
  if (ending == "jpg" || ending == "jpeg") return DocumentFormat::Jpeg;
  if (ending == "page") return DocumentFormat::PageDescription;
  return DocumentFormat::Unknown;
}

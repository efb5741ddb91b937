// Which kind of document a file holds, told from its first bytes, never from its name.
#pragma once

#include <string>
#include <string_view>

enum class DocumentFormat { Empty, PageDescription, Pdf, Svg, Png, Jpeg, Unknown };

// How many leading bytes DetectDocumentFormat looks at.
inline constexpr std::size_t kFormatProbeBytes = 4096;

// The format of a file whose first bytes (up to kFormatProbeBytes) are `head`; `size` is
// the file's whole size.
DocumentFormat DetectDocumentFormat(std::string_view head, std::size_t size);

// "PDF", "SVG", "PNG", "JPEG", "page description".
const char* DocumentFormatName(DocumentFormat format);

// The format a file name promises by its ending (.pdf, .svg, .png, .jpg/.jpeg, .page), or
// Unknown.
DocumentFormat FormatOfName(const std::string& path);

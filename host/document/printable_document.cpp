/*
 * Opens a document from a path or from its bytes and prepares its pages for printing. The format
 * is found from the content; the name serves only as a hint in error messages. Page descriptions
 * are parsed at once into FixedPages, which gives the same drawing for every bed. The other
 * formats become a MuPdfDocument, which keeps the bytes and an open reader, and runs the chosen
 * pages through a PageTranslation whenever Lay is given a bed.
 */
#include "printable_document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "mupdf_reader.h"
#include "page_description.h"
#include "page_translation.h"
#include "svg_signs.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;

// A page range that names pages the document has not is refused, not shortened.
bool ChoosePages(const DocumentLayout& layout, int count, int& first, int& last,
                 std::string& error) {
  // A last page of 0 means the document's end: with 3 pages, 2 to 0 becomes 2-3, while 2 to 5 is
  // refused. A document without pages is refused as well, since 1 is then past the last. Both
  // numbers are written even on failure.
  first = layout.firstPage;
  last = layout.lastPage == 0 ? count : layout.lastPage;
  if (first < 1 || first > last || last > count) {
    error = "has " + std::to_string(count) + (count == 1 ? " page" : " pages") + "; pages " +
            std::to_string(first) + "-" + std::to_string(last) + " are not among them";
    return false;
  }
  return true;
}

class FixedPages final : public PrintableDocument {
 public:
  FixedPages(Document document, DocumentFormat format)
      : document_(std::move(document)), format_(format) {}

  DocumentFormat Format() const override { return format_; }
  std::size_t PageCount() const override { return document_.pages.size(); }
  const Document& Drawn() const override { return document_; }
  // The bed has no effect, because the calls are already in page pixels. The pointer is good for
  // as long as this object lives.
  const Document* Lay(const Bed&, std::string&) override { return &document_; }

 private:
  Document document_;
  DocumentFormat format_;
};

// Lets unique_ptr own the C reader, so it is closed on every way out, a failed Open included.
struct ReaderClose {
  void operator()(LqMuReader* reader) const { lq_mu_close(reader); }
};

// PDF, SVG, PNG and JPEG through MuPDF; each page run afresh for the bed it is laid on.
class MuPdfDocument final : public PrintableDocument {
 public:
  MuPdfDocument(std::string bytes, DocumentFormat format, const DocumentLayout& layout)
      : bytes_(std::move(bytes)), format_(format), layout_(layout) {}

  // Must succeed before PageCount or Lay is used: it sets both the reader and the page range they
  // depend on.
  bool Open(std::string& error) {
    const LqMuKind kind = format_ == DocumentFormat::Pdf   ? LQ_MU_PDF
                          : format_ == DocumentFormat::Svg ? LQ_MU_SVG
                                                           : LQ_MU_IMAGE;
    char why[512] = "";
    // The reader goes on using bytes_, so these must not be changed or moved while it is open.
    reader_.reset(lq_mu_open(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size(),
                             kind, layout_.imageDpi, why, sizeof why));
    if (!reader_) {
      error = why;
      return false;
    }
    return ChoosePages(layout_, lq_mu_page_count(reader_.get()), first_, last_, error);
  }

  DocumentFormat Format() const override { return format_; }
  std::size_t PageCount() const override { return static_cast<std::size_t>(last_ - first_ + 1); }
  // Empty, because nothing can be drawn until Lay knows the bed.
  const Document& Drawn() const override { return none_; }

  const Document* Lay(const Bed& bed, std::string& error) override {
    // Each call starts again and fills the same Document, so laying on another bed replaces what
    // an earlier pointer showed.
    pages_.pages.clear();
    leftOut_.clear();
    placements_.clear();
    for (int page = first_; page <= last_; ++page) {
      const std::string where = "page " + std::to_string(page) + ": ";
      char why[512] = "";
      double box[4] = {};
      // Pages count from 1 in the layout and in messages, but from 0 in the reader.
      if (!lq_mu_page_box(reader_.get(), page - 1, box, why, sizeof why)) {
        error = where + why;
        return nullptr;
      }
      const double width = box[2] - box[0], height = box[3] - box[1];
      // Written as a negation so that NaN is refused too. Fitting divides by both sizes below, so
      // neither may be zero.
      if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
        error = where + "it has no size";
        return nullptr;
      }
      // True size: a point is 1/72 inch; or as large as the bed takes it.
      const double scale =
          layout_.fit ? std::min(bed.width / width, bed.height / height) : bed.dpi / kPointsPerInch;
      const double dotsPerMillimetre = bed.dpi / kMillimetresPerInch;
      // Subtracting the scaled box origin puts the box's corner at the offset. At 300 dpi with an
      // offset of 10 mm and a box starting at 36 points, the shift is 118.1 - 150 = -31.9, and
      // point 36 lands on pixel 118.1.
      const double placement[6] = {scale,
                                   0,
                                   0,
                                   scale,
                                   layout_.offsetX * dotsPerMillimetre - box[0] * scale,
                                   layout_.offsetY * dotsPerMillimetre - box[1] * scale};
      // A new one for each page, so no clip, unfinished path or note passes to the next.
      PageTranslation translation;
      PageDescription laid;
      if (!lq_mu_run_page(reader_.get(), page - 1, placement, &translation.Sink(), why,
                          sizeof why) ||
          !translation.Finish(laid, error)) {
        // Two steps can fail. A sentence in `why` comes from the reader; when it is empty, Finish
        // has put its own in `error`.
        error = where + (why[0] != '\0' ? std::string(why) : error);
        return nullptr;
      }
      for (const std::string& what : translation.LeftOut()) leftOut_.push_back(where + what);
      char placed[160];
      // The dpi cancels out at true size: 25.4 / 72 is about 0.353 mm a point, so a page 595
      // points wide is reported as 209.9 mm.
      const double millimetresPerPoint = scale / dotsPerMillimetre;
      std::snprintf(placed, sizeof placed, "%.1f x %.1f mm at %.1f, %.1f mm on the bed%s",
                    width * millimetresPerPoint, height * millimetresPerPoint, layout_.offsetX,
                    layout_.offsetY, layout_.fit ? ", scaled to fit" : "");
      placements_.push_back(where + placed);
      pages_.pages.push_back(std::move(laid));
    }
    return &pages_;
  }

 private:
  std::string bytes_;  // MuPDF reads from these
  DocumentFormat format_;
  DocumentLayout layout_;
  // Declared after bytes_, so it is destroyed first and the reader closes while its bytes still
  // exist.
  std::unique_ptr<LqMuReader, ReaderClose> reader_;
  int first_ = 1, last_ = 1;
  Document pages_;
  Document none_;
};

// Empty when the name tells nothing or agrees with the content; otherwise it points out a file
// whose ending does not match what it holds.
std::string NameHint(const std::string& name, DocumentFormat found) {
  const DocumentFormat named = FormatOfName(name);
  if (named == DocumentFormat::Unknown || named == found) return "";
  return std::string(" (its name says ") + DocumentFormatName(named) + ")";
}

}  // namespace

std::unique_ptr<PrintableDocument> OpenPrintableDocument(std::string bytes, const std::string& name,
                                                         const std::string& folder,
                                                         const DocumentLayout& layout,
                                                         std::string& error) {
  // Only the start of the bytes is probed, but the full size is passed beside it. A document
  // shorter than the probe is viewed whole.
  const DocumentFormat format =
      DetectDocumentFormat(std::string_view(bytes).substr(0, kFormatProbeBytes), bytes.size());
  switch (format) {
    case DocumentFormat::Empty:
      error = "is empty: there is nothing to print";
      return nullptr;
    case DocumentFormat::Unknown:
      error =
          "is not a document lqprint can print: it is no PDF, SVG, PNG or JPEG file and no "
          "page description" +
          NameHint(name, format);
      return nullptr;
    case DocumentFormat::PageDescription: {
      // Refused rather than ignored, so that a placement the user asked for is not silently
      // dropped.
      if (layout.fit || layout.offsetX != 0 || layout.offsetY != 0 || layout.imageDpi != 0) {
        error =
            "is a page description, which is drawn in page pixels as it stands: --fit, "
            "--offset and --image-dpi place PDF, SVG and image documents";
        return nullptr;
      }
      Document document;
      std::string why;
      if (!ParseDocument(bytes, folder, document, why)) {
        error = "line " + why + NameHint(name, format);
        return nullptr;
      }
      int first = 1, last = 1;
      if (!ChoosePages(layout, static_cast<int>(document.pages.size()), first, last, error)) {
        return nullptr;
      }
      // The tail goes first, while `last` still counts from the document's start. To keep pages
      // 2-3 of 5, the pages from index 3 on are erased, then the one at index 0.
      document.pages.erase(document.pages.begin() + last, document.pages.end());
      document.pages.erase(document.pages.begin(), document.pages.begin() + (first - 1));
      return std::make_unique<FixedPages>(std::move(document), format);
    }
    case DocumentFormat::Svg:
      // An entity declaration is the way of the XML bombs; drawings never need one.
      if (bytes.find("<!ENTITY") != std::string::npos) {
        error = "is an SVG that declares entities of its own, which are not expanded";
        return nullptr;
      }
      // Done before the bytes move into the document, since the reader is opened on their final
      // place.
      bytes = WithoutPlusSigns(bytes);
      [[fallthrough]];
    case DocumentFormat::Pdf:
    case DocumentFormat::Png:
    case DocumentFormat::Jpeg:
      break;
  }
  auto document = std::make_unique<MuPdfDocument>(std::move(bytes), format, layout);
  std::string why;
  if (!document->Open(why)) {
    error = std::string("is a ") + DocumentFormatName(format) + ", but " + why;
    return nullptr;
  }
  return document;
}

std::unique_ptr<PrintableDocument> OpenPrintableDocument(const std::string& path,
                                                         const DocumentLayout& layout,
                                                         std::string& error) {
  struct stat info {};
  // Asked before opening, so that a missing file and a folder each get a message of their own; on
  // some systems a folder opens as a stream and fails only when read.
  if (::stat(path.c_str(), &info) != 0) {
    error =
        errno == ENOENT ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "is a folder, not a document";
    return nullptr;
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // Inserting an empty file sets the stream's fail bit because no characters were copied. The size
  // check lets such a file through, to be reported as empty by the format switch.
  if (!file || (!(bytes << file.rdbuf()) && info.st_size > 0)) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return nullptr;
  }
  const std::size_t slash = path.rfind('/');
  // Images named in a page description are found from here: docs/a.txt gives docs, and a name
  // without a slash gives the working directory.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  return OpenPrintableDocument(std::move(bytes).str(), path, folder, layout, error);
}

// Wraps pages that are already drawn, with no parsing and no page range applied.
std::unique_ptr<PrintableDocument> FixedDocument(Document document) {
  return std::make_unique<FixedPages>(std::move(document), DocumentFormat::PageDescription);
}

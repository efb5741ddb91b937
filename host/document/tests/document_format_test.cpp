// The format is told from a file's first bytes, never from its name.
#include "document_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks two independent ways of telling a format: from the leading bytes and from the file name.
// The content cases run through one table, whose `what` text names the failing row, while the name
// cases are single expectations.
struct Case {
  const char* what;
  std::string head;
  DocumentFormat format;
};

TEST(DocumentFormatTest, TellsFormatsFromContent) {
  // Heads with zero bytes inside are built with an explicit length, since a plain literal would
  // end at the first zero. The near misses matter as much as the matches: an svg element nested in
  // another root is not an SVG, and a page description's keyword followed by control bytes is not
  // a page description.
  const Case cases[] = {
      {"PNG signature", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), DocumentFormat::Png},
      {"JPEG start of image", "\xFF\xD8\xFF\xE0\0\x10JFIF", DocumentFormat::Jpeg},
      {"PDF header", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", DocumentFormat::Pdf},
      {"PDF header after junk", "junk\r\n%PDF-1.4\n", DocumentFormat::Pdf},
      {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", DocumentFormat::Svg},
      {"SVG after declaration, comment and doctype",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn -->\n<!DOCTYPE svg>\n<svg width=\"1\">",
       DocumentFormat::Svg},
      {"SVG with a namespace prefix", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\">",
       DocumentFormat::Svg},
      {"other XML", "<?xml version=\"1.0\"?><html><svg/></html>", DocumentFormat::Unknown},
      {"page description", "# demo\n\npage\nstroke red M 0,0 1,1\n",
       DocumentFormat::PageDescription},
      {"page description drawing before a page", "stroke red M 0,0 1,1\n",
       DocumentFormat::PageDescription},
      {"only comments", "# nothing yet\n", DocumentFormat::PageDescription},
      {"plain text", "Dear printer,\nplease cut this.\n", DocumentFormat::Unknown},
      {"binary", std::string("page\0\x01\x02", 7), DocumentFormat::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectDocumentFormat(c.head, c.head.size()), c.format) << c.what;
  }
  // No bytes at all is a result of its own, distinct from Unknown.
  EXPECT_EQ(DetectDocumentFormat("", 0), DocumentFormat::Empty);
}

TEST(DocumentFormatTest, NamesPromiseFormats) {
  // The extension's case does not matter.
  EXPECT_EQ(FormatOfName("a/b.PDF"), DocumentFormat::Pdf);
  EXPECT_EQ(FormatOfName("photo.jpeg"), DocumentFormat::Jpeg);
  EXPECT_EQ(FormatOfName("photo.JPG"), DocumentFormat::Jpeg);
  EXPECT_EQ(FormatOfName("demo.page"), DocumentFormat::PageDescription);
  // Only the last path component counts, so a folder's extension says nothing about the file in
  // it.
  EXPECT_EQ(FormatOfName("dir.svg/drawing"), DocumentFormat::Unknown);
  EXPECT_EQ(FormatOfName("README"), DocumentFormat::Unknown);
}

}  // namespace

// Documents opened by their content and laid on the bed: what is refused and why, and where
// a PNG or JPEG lands.
#include "printable_document.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture_documents.h"

namespace {

constexpr Bed kBed{300, 7000, 4700};

// The message for a document that cannot be opened or laid on the bed, or "".
std::string Refusal(const std::string& path, const DocumentLayout& layout = {}) {
  std::string error;
  const auto document = OpenPrintableDocument(path, layout, error);
  if (document && document->Lay(kBed, error) != nullptr) return "";
  EXPECT_NE(error, "");
  return error;
}

template <typename Call>
std::vector<Call> CallsOf(const PageDescription& page) {
  std::vector<Call> calls;
  for (const DrawCall& call : page.calls) {
    if (const Call* c = std::get_if<Call>(&call)) calls.push_back(*c);
  }
  return calls;
}

// The one page of a document, laid on the bed.
PageDescription OnlyPage(const std::string& path, const DocumentLayout& layout = {},
                         const Bed& bed = kBed) {
  std::string error;
  const auto document = OpenPrintableDocument(path, layout, error);
  EXPECT_TRUE(document) << error;
  if (!document) return {};
  const Document* laid = document->Lay(bed, error);
  EXPECT_TRUE(laid) << error;
  if (laid == nullptr || laid->pages.size() != 1) {
    ADD_FAILURE() << "not one page";
    return {};
  }
  return laid->pages[0];
}

TEST(PrintableDocumentTest, RefusesWhatItCannotPrintWithAClearReason) {
  FixtureFolder folder;
  WritePdf(folder.Path("whole.pdf"), 100, 100, 1, [](cairo_t* cr, int) {
    cairo_rectangle(cr, 10, 10, 50, 50);
    cairo_stroke(cr);
  });
  const std::string pdf = FixtureFolder::Read(folder.Path("whole.pdf"));
  WritePng(folder.Path("whole.png"), 20, 20, [](cairo_t*) {});
  const std::string png = FixtureFolder::Read(folder.Path("whole.png"));
  struct Case {
    const char* what;
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {"missing", folder.Path("nowhere.pdf"), "no such file"},
      {"folder", folder.Path(""), "is a folder"},
      {"empty", folder.Write("empty.pdf", ""), "is empty: there is nothing to print"},
      {"text named .pdf", folder.Write("letter.pdf", "Dear machine,\ncut well.\n"),
       "is not a document lqprint can print: it is no PDF, SVG, PNG or JPEG file and no page "
       "description (its name says PDF)"},
      {"truncated PDF", folder.Write("truncated.pdf", pdf.substr(0, pdf.size() / 2)),
       "is a PDF, but"},
      {"PDF header only", folder.Write("header.pdf", "%PDF-1.4\n%%EOF\n"), "is a PDF, but"},
      {"truncated PNG", folder.Write("truncated.png", png.substr(0, 40)),
       "page 1: the page is damaged (missing pixel data in png image"},
      {"SVG entity bomb",
       folder.Write("bomb.svg",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&b;</text></svg>\n"),
       "is an SVG that declares entities of its own, which are not expanded"},
      {"page description without a page", folder.Write("blank.page", "# nothing\n"),
       "line 1: the document has no page"},
      {"page description drawing before its page",
       folder.Write("early.page", "stroke red M 0,0 1,1\n"),
       "line 1: drawing before the first \"page\""},
  };
  for (const Case& c : cases) {
    const std::string said = Refusal(c.path);
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
  }
}

TEST(PrintableDocumentTest, RefusesPagesItHasNot) {
  FixtureFolder folder;
  WritePng(folder.Path("one.png"), 8, 8, [](cairo_t*) {});
  DocumentLayout layout;
  layout.firstPage = 2;
  layout.lastPage = 3;
  EXPECT_EQ(Refusal(folder.Path("one.png"), layout),
            "is a PNG, but has 1 page; pages 2-3 are not among them");
  const std::string page = folder.Write("two.page", "page\npage\n");
  EXPECT_EQ(Refusal(page, layout), "has 2 pages; pages 2-3 are not among them");
  layout.lastPage = 2;
  std::string error;
  const auto document = OpenPrintableDocument(page, layout, error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->Lay(kBed, error)->pages.size(), 1u);
}

TEST(PrintableDocumentTest, PageDescriptionsTakeNoPlacement) {
  FixtureFolder folder;
  DocumentLayout layout;
  layout.fit = true;
  EXPECT_NE(Refusal(folder.Write("a.page", "page\n"), layout).find("--fit"), std::string::npos);
}

// A PNG without a stored resolution is taken at 96 dpi, MuPDF's and the browsers' choice.
TEST(PrintableDocumentTest, PngIsOneImageAtItsResolution) {
  FixtureFolder folder;
  WritePng(folder.Path("square.png"), 48, 24, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, 12, 24);  // the left quarter black
    cairo_fill(cr);
  });
  const PageDescription page = OnlyPage(folder.Path("square.png"));
  ASSERT_EQ(page.calls.size(), 1u);
  const std::vector<BlitCall> blits = CallsOf<BlitCall>(page);
  ASSERT_EQ(blits.size(), 1u);
  const BlitCall& blit = blits[0];
  EXPECT_EQ(blit.kind, BlitKind::StretchBlt);
  EXPECT_EQ(std::vector<LONG>({blit.left, blit.top, blit.right, blit.bottom}),
            std::vector<LONG>({0, 0, 150, 75}));
  ASSERT_TRUE(blit.image);
  ASSERT_EQ(blit.image->width, 48);
  ASSERT_EQ(blit.image->height, 24);
  EXPECT_EQ(blit.image->pixels[0], 0xFF000000u);
  EXPECT_EQ(blit.image->pixels[11], 0xFF000000u);
  EXPECT_EQ(blit.image->pixels[12], 0xFFFFFFFFu);
  EXPECT_EQ(blit.image->pixels[23 * 48 + 47], 0xFFFFFFFFu);

  DocumentLayout layout;
  layout.imageDpi = 100;
  layout.offsetX = 25.4;  // an inch
  layout.offsetY = 2.54;
  const BlitCall moved = CallsOf<BlitCall>(OnlyPage(folder.Path("square.png"), layout)).at(0);
  EXPECT_EQ(std::vector<LONG>({moved.left, moved.top, moved.right, moved.bottom}),
            std::vector<LONG>({300, 30, 300 + 144, 30 + 72}));
}

TEST(PrintableDocumentTest, JpegUsesItsStoredResolution) {
  FixtureFolder folder;
  WriteJpeg(folder.Path("photo.jpg"), 40, 20, 200);
  // Named like a PNG: the content decides.
  std::rename(folder.Path("photo.jpg").c_str(), folder.Path("photo.png").c_str());
  const BlitCall blit = CallsOf<BlitCall>(OnlyPage(folder.Path("photo.png"))).at(0);
  EXPECT_EQ(std::vector<LONG>({blit.left, blit.top, blit.right, blit.bottom}),
            std::vector<LONG>({0, 0, 60, 30}));
  ASSERT_EQ(blit.image->width, 40);
  // Grey samples become equal red, green and blue.
  EXPECT_EQ(blit.image->pixels[0] & 0xFFFFFFu, 0u);
  EXPECT_EQ(blit.image->pixels[39], 0xFFFFFFFFu);
}

}  // namespace

// Documents opened by their content and laid on the bed: what is refused and why, and where
// a PNG or JPEG lands.
#include "printable_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixture_documents.h"
#include "mupdf_reader.h"
#include "rect_clip.h"

namespace {

// Runs small documents made on the spot through OpenPrintableDocument and then Lay, and compares
// the drawing calls or the refusal text with values worked out by hand. Refusal folds the errors
// of both steps into one string. OnlyPage gives back the page of a one-page document, and CallsOf
// picks the calls of one kind out of it. Opening must come first, since Lay belongs to the opened
// document; the bed given to Lay sets the scale. Its first number is dots per inch, the other two
// its width and height in pixels, so here 300 pixels make an inch.
constexpr Bed kBed{300, 7000, 4700};

// The message for a document that cannot be opened or laid on the bed, or "".
std::string Refusal(const std::string& path, const DocumentLayout& layout = {}) {
  // One string serves both steps: if opening fails, the && skips Lay and the opening error stands,
  // otherwise Lay may fill it. Some cases below are refused at the first step and some at the
  // second, and callers need not know which.
  std::string error;
  const auto document = OpenPrintableDocument(path, layout, error);
  if (document && document->Lay(kBed, error) != nullptr) return "";
  // A failure that leaves the message empty would look like success to the caller, so it is
  // reported here as a test failure of its own.
  EXPECT_NE(error, "");
  return error;
}

// Copies the calls of one alternative of the DrawCall variant, in page order. Other kinds are
// passed over silently, so a test that must exclude them also checks page.calls.size().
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
  // The ASSERT macros return without a value and cannot be used in a function that returns a page.
  // The failure is therefore recorded with EXPECT or ADD_FAILURE, and an empty page goes back so
  // that nothing null is followed.
  if (!document) return {};
  const Document* laid = document->Lay(bed, error);
  EXPECT_TRUE(laid) << error;
  if (laid == nullptr || laid->pages.size() != 1) {
    ADD_FAILURE() << "not one page";
    return {};
  }
  // Returned by value, because the opened document that laid points into ends with this function.
  // Tests read a BlitCall's image afterwards, so the copied call has to keep its pixels reachable
  // by itself.
  return laid->pages[0];
}

// Each case pairs a file with a part of the message it must give. The fragment may stand anywhere
// in the text, which leaves room for details such as MuPDF's own wording.
TEST(PrintableDocumentTest, RefusesWhatItCannotPrintWithAClearReason) {
  FixtureFolder folder;
  WritePdf(folder.Path("whole.pdf"), 100, 100, 1, [](cairo_t* cr, int) {
    cairo_rectangle(cr, 10, 10, 50, 50);
    cairo_stroke(cr);
  });
  // Whole files are written first and read back, so that the damaged cases are cuts of valid ones.
  // The PNG is cut at 40 bytes: 8 of signature, 25 of header chunk and 7 of the next chunk. Its
  // size can still be read but no pixels follow, which is why the refusal names page 1.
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
  // Page numbers count from 1 and both ends are included. The whole message is compared here, with
  // the count in singular for one page and plural for two.
  layout.firstPage = 2;
  layout.lastPage = 3;
  EXPECT_EQ(Refusal(folder.Path("one.png"), layout),
            "is a PNG, but has 1 page; pages 2-3 are not among them");
  const std::string page = folder.Write("two.page", "page\npage\n");
  EXPECT_EQ(Refusal(page, layout), "has 2 pages; pages 2-3 are not among them");
  // The range 2-2 lies inside the two-page file, so the same path now opens and one page is laid.
  // This shows that the refusal above came from page 3 alone.
  layout.lastPage = 2;
  std::string error;
  const auto document = OpenPrintableDocument(page, layout, error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->Lay(kBed, error)->pages.size(), 1u);
}

// A page description is refused when fit is set, and the message has to name the option so the
// user knows what to leave out.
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
  // 48 x 24 pixels at 96 dpi are 0.5 x 0.25 inch, which is 150 x 75 pixels on the 300 dpi bed. The
  // right and bottom edges are exclusive, so they equal the width and height when the image starts
  // at 0, 0.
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
  // Pixels are stored row by row as 0xAARRGGBB. Index 11 is the last black column and 12 the first
  // white one, so a shift by a single column would show; 23 * 48 + 47 is the last pixel of the
  // last row.
  EXPECT_EQ(blit.image->pixels[0], 0xFF000000u);
  EXPECT_EQ(blit.image->pixels[11], 0xFF000000u);
  EXPECT_EQ(blit.image->pixels[12], 0xFFFFFFFFu);
  EXPECT_EQ(blit.image->pixels[23 * 48 + 47], 0xFFFFFFFFu);

  DocumentLayout layout;
  // An explicit resolution replaces the 96 dpi: 48 / 100 * 300 = 144 and 24 / 100 * 300 = 72.
  // Offsets are in millimetres, so 25.4 becomes 300 pixels and 2.54 becomes 30.
  layout.imageDpi = 100;
  layout.offsetX = 25.4;  // an inch
  layout.offsetY = 2.54;
  const BlitCall moved = CallsOf<BlitCall>(OnlyPage(folder.Path("square.png"), layout)).at(0);
  EXPECT_EQ(std::vector<LONG>({moved.left, moved.top, moved.right, moved.bottom}),
            std::vector<LONG>({300, 30, 300 + 144, 30 + 72}));
}

TEST(PrintableDocumentTest, JpegUsesItsStoredResolution) {
  FixtureFolder folder;
  // The JPEG is 40 x 20 pixels at 200 dpi, so on the bed it measures 40 / 200 * 300 = 60 by 30. At
  // the 96 dpi used when nothing is stored it would be 125 wide, which the check would catch.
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

// Hostile or broken documents: a clear refusal, never a crash or unbounded work.
TEST(PrintableDocumentTest, RefusesHostileDocuments) {
  FixtureFolder folder;
  const std::string hex32(64, '0');
  // Object 4 is the encryption dictionary, and the second argument adds the trailer entries that
  // point to it.
  const std::string encrypted =
      MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
               "<< /Filter /Standard /V 1 /R 2 /O <" + hex32 + "> /U <" + hex32 + "> /P -4 >>"},
              "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
              "<0123456789abcdef0123456789abcdef>]");
  // The page tree lists itself as its own child, yet its Count claims one page. The page count
  // alone therefore looks fine, and the cycle is met when page 1 is looked up.
  const std::string loop =
      MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
  struct Case {
    const char* what;
    std::string path;
    std::string says;
  };
  // The two images consist of a header without pixels, so their claimed size has to be judged
  // before decoding. 60000 x 60000 is refused while the file is being opened; 9000 x 8000, which
  // is 72 million pixels, gets past that and meets the limit of 64 million on page 1.
  const Case cases[] = {
      {"encrypted", folder.Write("secret.pdf", encrypted),
       "is a PDF, but it is protected by a password"},
      {"page tree loop", folder.Write("loop.pdf", loop),
       "page 1: the page cannot be read (cycle in page tree)"},
      {"no page size", folder.Write("flat.pdf", MakePagePdf("0 0 m 1 1 l S", 0, 0)),
       "page 1: it has no size"},
      {"60000 x 60000 image", folder.Write("huge.png", PngHeaderOnly(60000, 60000)),
       "is a PNG, but it cannot be read (image dimensions might overflow)"},
      {"9000 x 8000 image", folder.Write("large.png", PngHeaderOnly(9000, 8000)),
       "page 1: an image is too large (9000 x 8000 pixels; at most 64 million are decoded)"},
  };
  for (const Case& c : cases) {
    const std::string said = Refusal(c.path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and stricter than the search in the first table.
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << c.what << ": " << said;
  }
}

// Two scales of 10^38 overflow to infinity, which puts the line nowhere: it is left out.
TEST(PrintableDocumentTest, InfiniteTransformDrawsNothing) {
  FixtureFolder folder;
  // 10^38 still fits a float, whose largest value is about 3.4 * 10^38. The two cm operators
  // multiply to 10^76, which does not. OnlyPage still requires the page itself to be laid without
  // error.
  const std::string big = "1" + std::string(38, '0');
  const std::string path =
      folder.Write("overflow.pdf", MakePagePdf(big + " 0 0 " + big + " 0 0 cm " + big + " 0 0 " +
                                               big + " 0 0 cm 0 0 m 1 1 l S"));
  EXPECT_TRUE(OnlyPage(path).calls.empty());
}

// Here the coordinate is huge but finite, so the stroke must stay on the page with its points
// brought within the limit, unlike the infinite case above where it is dropped.
TEST(PrintableDocumentTest, HugeCoordinatesAreHeldInsideFixedPoint) {
  FixtureFolder folder;
  const std::string path =
      folder.Write("far.pdf", MakePagePdf("0 0 m 100000000000000000000000000000 5 l S"));
  const std::vector<StrokeCall> strokes = CallsOf<StrokeCall>(OnlyPage(path));
  ASSERT_EQ(strokes.size(), 1u);
  for (const PagePointF& p : strokes[0].subpaths.at(0).points) {
    EXPECT_LE(std::fabs(p.x), LQ_MU_COORDINATE_LIMIT);
    EXPECT_LE(std::fabs(p.y), LQ_MU_COORDINATE_LIMIT);
  }
}

TEST(PrintableDocumentTest, PathOfAMillionPointsIsKeptWhole) {
  FixtureFolder folder;
  std::string content = "0 0 m\n";
  content.reserve(12u << 20);
  // The m gives the first point and the loop the other 999,999. Neighbouring points differ, for
  // example 1234 gives "234 1" and 1235 gives "235 1", so merging equal points could not explain a
  // lower count. A line takes at most 10 bytes, hence the reserve of 12 MiB is enough.
  for (int i = 1; i < 1000000; ++i) {
    content += std::to_string(i % 1000) + " " + std::to_string(i / 1000) + " l\n";
  }
  content += "S";
  const std::vector<StrokeCall> strokes =
      CallsOf<StrokeCall>(OnlyPage(folder.Write("long.pdf", MakePagePdf(content, 1000, 1000))));
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].subpaths.at(0).points.size(), 1000000u);
}

// A page of 100 x 50 points with a red line from (10, 10) to (90, 40), PDF's y upwards.
std::vector<PagePointF> LinePoints(const DocumentLayout& layout, const Bed& bed) {
  FixtureFolder folder;
  const std::string path =
      folder.Write("line.pdf", MakePagePdf("1 0 0 RG 10 10 m 90 40 l S", 100, 50));
  const std::vector<StrokeCall> strokes = CallsOf<StrokeCall>(OnlyPage(path, layout, bed));
  EXPECT_EQ(strokes.size(), 1u);
  if (strokes.empty()) return {};
  // Colours are stored as 0x00BBGGRR, so PDF's red, 1 0 0, has its 255 in the lowest byte.
  EXPECT_EQ(strokes[0].color, 0x0000FFu);
  return strokes[0].subpaths.at(0).points;
}

// Compares count, order and position, allowing 1/256 pixel on each axis for rounding in the
// transforms. The same points listed in the opposite direction do not match.
bool SamePoints(const std::vector<PagePointF>& points, const std::vector<PagePointF>& expected) {
  if (points.size() != expected.size()) return false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::fabs(points[i].x - expected[i].x) > 1.0 / 256 ||
        std::fabs(points[i].y - expected[i].y) > 1.0 / 256) {
      return false;
    }
  }
  return true;
}

TEST(PrintableDocumentTest, SaysWhereEachPageLies) {
  FixtureFolder folder;
  // 144 x 72 points are 2 x 1 inches, or 50.8 x 25.4 mm. The path is laid before Placements is
  // asked, and the text gives each figure one decimal.
  const std::string path = folder.Write("line.pdf", MakePagePdf("10 10 m 90 40 l S", 144, 72));
  DocumentLayout layout;
  layout.offsetX = 10;
  layout.offsetY = 5.5;
  std::string error;
  const auto document = OpenPrintableDocument(path, layout, error);
  ASSERT_TRUE(document && document->Lay(Bed{300, 3000, 3000}, error)) << error;
  EXPECT_EQ(document->Placements(),
            std::vector<std::string>{"page 1: 50.8 x 25.4 mm at 10.0, 5.5 mm on the bed"});
  // The bed is 3000 / 300 = 10 inches, or 254 mm, square. The width allows a factor of 5 and the
  // height 10; the smaller is used, giving 254 x 127 mm. The offset is kept and does not reduce
  // the room that the fit is measured against.
  layout.fit = true;
  const auto fitted = OpenPrintableDocument(path, layout, error);
  ASSERT_TRUE(fitted && fitted->Lay(Bed{300, 3000, 3000}, error)) << error;
  EXPECT_EQ(fitted->Placements(), std::vector<std::string>{"page 1: 254.0 x 127.0 mm at 10.0, "
                                                           "5.5 mm on the bed, scaled to fit"});
}

TEST(PrintableDocumentTest, TrueSizeFitAndOffset) {
  const Bed bed{288, 1000, 1000};  // 4 pixels a point
  // PDF counts y from the bottom and the bed from the top: on a page 50 points high, (10, 10)
  // becomes (10 * 4, (50 - 10) * 4) = (40, 160), and (90, 40) becomes (360, 40).
  EXPECT_TRUE(SamePoints(LinePoints({}, bed), {{40, 160}, {360, 40}}));
  DocumentLayout fit;
  fit.fit = true;  // 100 x 50 points onto 1000 x 1000 pixels: 10 pixels a point
  EXPECT_TRUE(SamePoints(LinePoints(fit, bed), {{100, 400}, {900, 100}}));
  DocumentLayout offset;
  offset.offsetX = 25.4;  // 288 pixels
  offset.offsetY = 12.7;  // 144 pixels
  EXPECT_TRUE(SamePoints(LinePoints(offset, bed), {{328, 304}, {648, 184}}));
}

// Every point of a flattened circle lies on it, and no chord strays more than a quarter of a
// pixel inside it (beside the 0.03 % by which cairo's four curves miss the circle).
TEST(PrintableDocumentTest, CurvesAreFlattenedToAQuarterPixel) {
  FixtureFolder folder;
  WritePdf(folder.Path("circle.pdf"), 200, 200, 1, [](cairo_t* cr, int) {
    cairo_arc(cr, 100, 100, 50, 0, 2 * M_PI);
    cairo_stroke(cr);
  });
  // At 4 pixels a point the centre moves to (400, 400) and the radius to 200, where 0.03 % is the
  // 0.06 used below.
  const std::vector<StrokeCall> strokes =
      CallsOf<StrokeCall>(OnlyPage(folder.Path("circle.pdf"), {}, Bed{288, 1000, 1000}));
  ASSERT_EQ(strokes.size(), 1u);
  const std::vector<PagePointF>& points = strokes[0].subpaths.at(0).points;
  // Guards against needless points. A chord that strays 0.25 from a radius of 200 spans about 0.1
  // radian, so some 63 chords are enough.
  EXPECT_LT(points.size(), 200u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The modulo pairs the last point with the first, so the closing chord is measured too. The
    // midpoint is where a chord lies furthest inside the circle.
    const PagePointF a = points[i], b = points[(i + 1) % points.size()];
    EXPECT_NEAR(std::hypot(a.x - 400, a.y - 400), 200, 0.06);
    EXPECT_GT(std::hypot((a.x + b.x) / 2 - 400, (a.y + b.y) / 2 - 400), 200 - 0.25 - 0.06);
  }
}

TEST(PrintableDocumentTest, RectangularClipsCutStrokesFillsAndImages) {
  FixtureFolder folder;
  WritePng(folder.Path("grey.png"), 10, 10, [](cairo_t*) {});
  WritePdf(folder.Path("clipped.pdf"), 100, 100, 1, [&](cairo_t* cr, int) {
    cairo_rectangle(cr, 20, 30, 60, 40);
    cairo_clip(cr);
    cairo_move_to(cr, 0, 50);
    cairo_line_to(cr, 100, 50);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 0, 50, 100);
    cairo_fill(cr);
    cairo_surface_t* image = cairo_image_surface_create_from_png(folder.Path("grey.png").c_str());
    cairo_scale(cr, 10, 10);  // ten points a pixel, over the whole page
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(image);
  });
  // At 72 dpi a point is one pixel, so the clip spans 20 to 80 across and 30 to 70 down. The line
  // from 0 to 100 is cut at both ends, and the fill from 0 to 50 keeps 20 to 50.
  const PageDescription page = OnlyPage(folder.Path("clipped.pdf"), {}, Bed{72, 1000, 1000});
  const std::vector<StrokeCall> strokes = CallsOf<StrokeCall>(page);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_TRUE(SamePoints(strokes[0].subpaths.at(0).points, {{20, 50}, {80, 50}}));
  const std::vector<FillCall> fills = CallsOf<FillCall>(page);
  ASSERT_EQ(fills.size(), 1u);
  const ClipRect filled = BoundsOf(fills[0].subpaths);
  EXPECT_EQ(std::vector<double>({filled.left, filled.top, filled.right, filled.bottom}),
            std::vector<double>({20, 30, 50, 70}));
  const std::vector<BlitCall> blits = CallsOf<BlitCall>(page);
  ASSERT_EQ(blits.size(), 1u);
  // The image's columns 2 to 7 and rows 3 to 6 show.
  EXPECT_EQ(std::vector<LONG>({blits[0].left, blits[0].top, blits[0].right, blits[0].bottom}),
            std::vector<LONG>({20, 30, 80, 70}));
  // The pixels are cropped along with the target rectangle. If only the rectangle shrank, all ten
  // columns would be squeezed into it and the picture would change scale.
  EXPECT_EQ(blits[0].image->width, 6);
  EXPECT_EQ(blits[0].image->height, 4);
}

TEST(PrintableDocumentTest, TextIsTheDocumentsGlyphs) {
  FixtureFolder folder;
  WritePdf(folder.Path("text.pdf"), 200, 100, 1, [](cairo_t* cr, int) {
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 30, 60);
    cairo_show_text(cr, "Hi");
  });
  const std::vector<GlyphTextCall> texts =
      CallsOf<GlyphTextCall>(OnlyPage(folder.Path("text.pdf"), {}, Bed{72, 1000, 1000}));
  // Both letters arrive in a single call that carries the characters as well as their outlines.
  // The blue of the drawing is 0xFF0000 in this byte order.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, 0xFF0000u);
  EXPECT_EQ(texts[0].text, u"Hi");
  // H and i: the H's outline and the i's stem and dot.
  EXPECT_EQ(texts[0].outlines.size(), 3u);
  const ClipRect box = BoundsOf(texts[0].outlines);
  EXPECT_GE(box.left, 30);
  EXPECT_LT(box.right, 60);
  EXPECT_LT(box.top, 60 - 10);  // above the baseline
  EXPECT_LE(box.bottom, 60.01);
  // DejaVu Sans's H advances 0.75 em.
  EXPECT_EQ(texts[0].widest, 16u);
}

// SVG lengths in CSS units: a pixel is 1/96 inch, a length without unit is in pixels.
TEST(PrintableDocumentTest, SvgIsItsWidthAndHeightInCssUnits) {
  FixtureFolder folder;
  for (const char* inch : {"96px", "96", "72pt", "25.4mm", "2.54cm", "1in"}) {
    const std::string svg =
        std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + inch + "\" height=\"" +
        inch + "\" viewBox=\"0 0 10 10\"><path d=\"M 0 5 L 10 5\" stroke=\"red\"/></svg>";
    // Every spelling means one inch, or 300 pixels, so a unit of the 10-wide viewBox is 30 pixels
    // and y = 5 lands at 150.
    const std::vector<StrokeCall> strokes =
        CallsOf<StrokeCall>(OnlyPage(folder.Write("inch.svg", svg), {}, Bed{300, 1000, 1000}));
    ASSERT_EQ(strokes.size(), 1u) << inch;
    EXPECT_TRUE(SamePoints(strokes[0].subpaths.at(0).points, {{0, 150}, {300, 150}})) << inch;
  }
}

// --pages lays only the pages asked for, in order, each with its own drawing.
TEST(PrintableDocumentTest, PagesChoosesPagesOfAPdf) {
  FixtureFolder folder;
  WritePdf(folder.Path("three.pdf"), 100, 100, 3, [](cairo_t* cr, int page) {
    cairo_move_to(cr, 10, 10 * (page + 1));
    cairo_line_to(cr, 90, 10 * (page + 1));
    cairo_stroke(cr);
  });
  DocumentLayout layout;
  layout.firstPage = 2;
  layout.lastPage = 3;
  std::string error;
  const auto document = OpenPrintableDocument(folder.Path("three.pdf"), layout, error);
  ASSERT_TRUE(document) << error;
  // PageCount gives the number of chosen pages, not the three in the file, and is known before
  // anything is laid.
  EXPECT_EQ(document->PageCount(), 2u);
  const Document* laid = document->Lay(Bed{72, 1000, 1000}, error);
  ASSERT_TRUE(laid) << error;
  ASSERT_EQ(laid->pages.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<StrokeCall> strokes = CallsOf<StrokeCall>(laid->pages[i]);
    ASSERT_EQ(strokes.size(), 1u);
    // The drawing callback counts pages from 0, so page 2 has its line at y = 20 and page 3 at 30.
    // Swapped or repeated pages would give another y.
    EXPECT_EQ(strokes[0].subpaths.at(0).points.at(0).y, 10.0 * static_cast<double>(i + 2));
  }
  // A range that lies partly outside the file is refused as a whole; pages 2 and 3 are not laid on
  // their own.
  layout.lastPage = 4;
  EXPECT_EQ(Refusal(folder.Path("three.pdf"), layout),
            "is a PDF, but has 3 pages; pages 2-4 are not among them");
}

// Numbers with plus signs, which MuPDF alone never finishes reading, are read as numbers.
TEST(PrintableDocumentTest, SvgNumbersWithPlusSignsAreRead) {
  FixtureFolder folder;
  const std::string path =
      folder.Write("plus.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100pt\" height=\"100pt\" "
                   "viewBox=\"0 0 100 100\"><path d=\"M+10 0L10+50+60+50\" stroke=\"red\"/></svg>");
  // A plus also ends the number before it: "L10+50+60+50" holds the two points (10, 50) and (60,
  // 50).
  const std::vector<StrokeCall> strokes =
      CallsOf<StrokeCall>(OnlyPage(path, {}, Bed{72, 500, 500}));
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_TRUE(SamePoints(strokes[0].subpaths.at(0).points, {{10, 0}, {10, 50}, {60, 50}}));
}

}  // namespace

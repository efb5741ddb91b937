// PDF, SVG and image documents printed through the print host and the loaded plug-in: the
// job they give, compared with the page description of the same drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fixture_documents.h"
#include "machine/job_decoder.h"
#include "platform/msgbox.h"
#include "platform_testing/temp_prefix.h"
#include "print_job.h"
#include "printable_document.h"

namespace {

// 100 dpi, where 9 points are 12.5 page pixels exactly.
constexpr int kDpi = 100;
constexpr double kPixelsPerPoint = kDpi / 72.0;

class PrintDocumentsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    AddPrinter(u"MODEL-00(USB)", 2, kDpi);
    // The output program the plug-in starts: here one that does nothing.
    WriteText("drive_c/WINDOWS/system32/output.exe", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(PrefixFile("drive_c/WINDOWS/system32/output.exe").c_str(), 0755), 0);
    previous_ = LqSetMessageBoxResponder([this](const LqMessageBox& box) {
      boxes_.push_back(box);
      return IDOK;
    });
  }
  void TearDown() override {
    LqSetMessageBoxResponder(previous_);
    TempPrefixTest::TearDown();
  }

  // Prints the file; its job's bytes, "" when there is none. What the print said, in
  // `error_`.
  std::string Print(const std::string& path,
                    std::vector<std::pair<std::string, std::string>> fields = {},
                    bool printed = true) {
    std::string error;
    const auto document = OpenPrintableDocument(path, {}, error);
    EXPECT_TRUE(document) << error;
    if (!document) return "";
    PrintOptions options;
    options.printer = u"MODEL-00(USB)";
    options.pluginPath = LQUSBUNI_PATH;
    options.fields = std::move(fields);
    options.bandHeight = 100;
    options.saveJob = PrefixFile("job");
    std::remove(options.saveJob.c_str());
    EXPECT_EQ(PrintDocument(options, *document, error), printed) << error;
    error_ = error;
    return Exists("job") ? ReadText("job") : "";
  }
  std::vector<std::string> Words(const std::string& job) {
    std::vector<std::string> words;
    const DecodedJob decoded =
        DecodeJob(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()));
    EXPECT_TRUE(decoded.ok());
    for (const JobItem& item : decoded.items) {
      std::string word = item.mnemonic;
      for (std::int32_t a : item.args) word += " " + std::to_string(a);
      words.push_back(word);
    }
    return words;
  }

  FixtureFolder folder_;
  std::string error_;
  std::vector<LqMessageBox> boxes_;
  LqMessageBoxResponder previous_;
};

// A red rectangle and a blue triangle, in points.
void DrawCuts(cairo_t* cr) {
  cairo_set_line_width(cr, 0.1);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 9, 18, 90, 45);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_move_to(cr, 9, 90);
  cairo_line_to(cr, 99, 90);
  cairo_line_to(cr, 54, 135);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

std::string Pixels(double points) {
  std::string text = std::to_string(points * kPixelsPerPoint);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Point(double x, double y) {
  return Pixels(x) + "," + Pixels(y);
}

TEST_F(PrintDocumentsTest, PdfSvgAndPageDescriptionOfOneDrawingGiveTheSameJob) {
  WritePdf(folder_.Path("cuts.pdf"), 216, 216, 1, [](cairo_t* cr, int) { DrawCuts(cr); });
  WriteSvg(folder_.Path("cuts.svg"), 216, 216, DrawCuts);
  const std::string page = folder_.Write(
      "cuts.page", "page\nstroke red M " + Point(9, 18) + " " + Point(99, 18) + " " +
                       Point(99, 63) + " " + Point(9, 63) + " Z\nstroke blue M " + Point(9, 90) +
                       " " + Point(99, 90) + " " + Point(54, 135) + " Z\n");
  const std::string expected = Print(page);
  const std::vector<std::string> words = Words(expected);
  ASSERT_NE(std::find(words.begin(), words.end(), "SP 2"), words.end())
      << ::testing::PrintToString(words);
  EXPECT_EQ(Print(folder_.Path("cuts.pdf")), expected);
  EXPECT_EQ(Print(folder_.Path("cuts.svg")), expected);
}

TEST_F(PrintDocumentsTest, PdfAndSvgCurvesGiveTheSameCuts) {
  const auto draw = [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_arc(cr, 100, 100, 50, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 20, 180);
    cairo_curve_to(cr, 60, 120, 120, 240, 190, 180);
    cairo_stroke(cr);
  };
  WritePdf(folder_.Path("curves.pdf"), 216, 216, 1, [&](cairo_t* cr, int) { draw(cr); });
  WriteSvg(folder_.Path("curves.svg"), 216, 216, draw);
  const std::string pdf = Print(folder_.Path("curves.pdf"));
  EXPECT_GT(Words(pdf).size(), 50u);  // the curves as many moves
  EXPECT_EQ(Print(folder_.Path("curves.svg")), pdf);
}

TEST_F(PrintDocumentsTest, RedHairlineAroundAPhotographIsACutOnTheRedPenAndARasterObject) {
  WritePng(folder_.Path("photo.png"), 60, 40, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, 10, 10, 40, 20);
    cairo_fill(cr);
  });
  WritePdf(folder_.Path("framed.pdf"), 216, 216, 1, [&](cairo_t* cr, int) {
    cairo_surface_t* photo = cairo_image_surface_create_from_png(folder_.Path("photo.png").c_str());
    cairo_save(cr);
    cairo_translate(cr, 36, 36);
    cairo_scale(cr, 2, 2);  // 60 x 40 pixels as 120 x 80 points
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(photo);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 0.1);
    cairo_rectangle(cr, 27, 27, 138, 98);
    cairo_stroke(cr);
  });
  const std::vector<std::string> words =
      Words(Print(folder_.Path("framed.pdf"), {{"Layer0.Mode", "0"}}));
  const auto red = std::find(words.begin(), words.end(), "SP 2");
  ASSERT_NE(red, words.end()) << ::testing::PrintToString(words);
  // Four sides back to the start.
  EXPECT_EQ(
      std::count_if(red, words.end(), [](const std::string& w) { return w.rfind("PD ", 0) == 0; }),
      4);
  EXPECT_NE(std::find_if(words.begin(), words.end(),
                         [](const std::string& w) { return w.rfind("BMN", 0) == 0; }),
            words.end());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintDocumentsTest, PageLargerThanTheBedIsOutOfBound) {
  // The bed is 600 x 400 mm; this page's cut reaches 800 mm.
  WritePdf(folder_.Path("large.pdf"), 2400, 600, 1, [](cairo_t* cr, int) {
    cairo_move_to(cr, 100, 100);
    cairo_line_to(cr, 2300, 100);
    cairo_stroke(cr);
  });
  EXPECT_EQ(Print(folder_.Path("large.pdf"), {}, false), "");
  EXPECT_EQ(error_, "page 1 reaches outside the machine's work area: no job was made");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Out of bound!");
}

// A 20 x 10 picture: dark on its left half, a grey square at its top-right.
void DrawPicture(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_rectangle(cr, 15, 0, 5, 5);
  cairo_fill(cr);
}

// A PDF's scaled and its turned image land where it places them: each gives the job of a page
// description that draws the picture (turned beforehand by the test) upright at the place
// worked out by hand.
TEST_F(PrintDocumentsTest, ScaledAndTurnedImagesLandWhereTheDocumentPutsThem) {
  WritePng(folder_.Path("picture.png"), 20, 10, DrawPicture);
  // The picture turned a quarter clockwise: 10 x 20.
  WritePng(folder_.Path("turned.png"), 10, 20, [](cairo_t* cr) {
    cairo_translate(cr, 10, 0);
    cairo_rotate(cr, M_PI / 2);
    DrawPicture(cr);
  });
  const auto placed = [&](const std::string& name, const std::function<void(cairo_t*)>& place) {
    WritePdf(folder_.Path(name), 216, 216, 1, [&](cairo_t* cr, int) {
      cairo_surface_t* image =
          cairo_image_surface_create_from_png(folder_.Path("picture.png").c_str());
      place(cr);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_surface_destroy(image);
    });
    return folder_.Path(name);
  };
  // 18 points are 25 page pixels.
  const std::string scaled = placed("scaled.pdf", [](cairo_t* cr) {
    cairo_translate(cr, 18, 18);
    cairo_scale(cr, 3.6, 3.6);  // 72 x 36 points
  });
  const std::string turned = placed("turned.pdf", [](cairo_t* cr) {
    cairo_translate(cr, 54, 72);
    cairo_rotate(cr, M_PI / 2);
    cairo_scale(cr, 1.8, 1.8);  // 36 x 18 points, turned: 18 wide, 36 high
  });
  const std::vector<std::pair<std::string, std::string>> raster = {{"Layer0.Mode", "1"}};
  const std::string scaledJob = Print(scaled, raster);
  ASSERT_GT(scaledJob.size(), 100u);
  EXPECT_EQ(scaledJob, Print(folder_.Write("scaled.page", "page\nstretchblt 25,25,125,75 " +
                                                              folder_.Path("picture.png") + "\n"),
                             raster));
  const std::string turnedJob = Print(turned, raster);
  ASSERT_GT(turnedJob.size(), 100u);
  EXPECT_EQ(turnedJob, Print(folder_.Write("turned.page", "page\nstretchblt 50,100,75,150 " +
                                                              folder_.Path("turned.png") + "\n"),
                             raster));
}

}  // namespace

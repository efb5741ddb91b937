/*
 * Writes rendered pictures to PNG files and reads them back with cairo, so that size, row order
 * and channel order are checked by a second reader. Each test works in a temporary folder of its
 * own, which is removed afterwards.
 */
#include "preview/png_file.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "job_bytes.h"
#include "preview/job_preview.h"

namespace {

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and the folder's real name
    // is in pattern afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "preview-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    // Frees cairo's internal caches so that leak checkers stay quiet. Every surface must be
    // destroyed before this.
    cairo_debug_reset_static_data();
  }

  std::string folder_;
};

// The pixel as cairo reads it back: 0x00RRGGBB.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  std::uint32_t word = 0;
  std::memcpy(&word, data + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x),
              sizeof word);
  // The top byte is unused or alpha, depending on the surface's format, so it is masked off.
  return word & 0xFFFFFF;
}

TEST_F(PngFileTest, WrittenPictureReadsBackWithItsSizeAndPixels) {
  PreviewOptions options;
  options.area = WorkArea{3000, 2000};
  options.pixelsPerInch = 100;
  const JobPreview preview = RenderJobPreview(
      Decode(Scrambled("SP2;PU1000,1000;PD2000,1000;SP4;PU0,0;PD0,1990;")), options);
  ASSERT_TRUE(preview.ok()) << preview.error;
  const std::string path = folder_ + "/job.png";
  std::string reason;
  ASSERT_TRUE(WritePreviewPng(preview.image, path, reason)) << reason;

  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 300);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 200);
  EXPECT_EQ(PixelAt(surface, 150, 99), 0xFF0000u);
  // The pen 4 cut runs from y = 0 in row 199 to y = 1990, where (2000 - 1 - 1990) / 10 = 0.9 is
  // row 0.
  EXPECT_EQ(PixelAt(surface, 0, 199), 0x0000FFu);
  EXPECT_EQ(PixelAt(surface, 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelAt(surface, 150, 150), 0xFFFFFFu);
  cairo_surface_destroy(surface);
}

TEST_F(PngFileTest, AnUnwritablePathIsAReason) {
  std::string reason;
  // The folder "missing" is never created, so the file cannot be opened.
  EXPECT_FALSE(WritePreviewPng(PreviewImage(2, 2), folder_ + "/missing/job.png", reason));
  EXPECT_NE(reason.find("missing/job.png"), std::string::npos) << reason;
}

}  // namespace

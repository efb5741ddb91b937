// Where a document's image lands: upright, flipped and quarter-turned placements exactly,
// other turns through a bitmap of their own, and only what the clip shows.
#include "image_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t kA = 0xFF111111, kB = 0xFF222222, kC = 0xFF333333, kD = 0xFF444444;
constexpr ClipRect kNoClip{-1e9, -1e9, 1e9, 1e9};

TEST(ImagePlacementTest, UprightFlippedAndQuarterTurnedPlacementsAreExact) {
  // A 2 x 1 image, A then B, on a 20 x 10 pixel area whose top-left corner is (5, 5).
  const std::uint32_t pixels[] = {kA, kB};
  struct Case {
    const char* what;
    double m[6];
    std::vector<LONG> target;  // left, top, right, bottom
    int width, height;
    std::vector<std::uint32_t> bitmap;
  };
  const Case cases[] = {
      {"upright", {20, 0, 0, 10, 5, 5}, {5, 5, 25, 15}, 2, 1, {kA, kB}},
      {"flipped left to right", {-20, 0, 0, 10, 25, 5}, {25, 5, 5, 15}, 2, 1, {kA, kB}},
      {"upside down", {20, 0, 0, -10, 5, 15}, {5, 15, 25, 5}, 2, 1, {kA, kB}},
      {"turned right", {0, 20, -10, 0, 15, 5}, {15, 5, 5, 25}, 1, 2, {kA, kB}},
      {"turned left", {0, -20, 10, 0, 5, 25}, {5, 25, 15, 5}, 1, 2, {kA, kB}},
      {"half turn", {-20, 0, 0, -10, 25, 15}, {25, 15, 5, 5}, 2, 1, {kA, kB}},
  };
  for (const Case& c : cases) {
    BlitCall call;
    ASSERT_TRUE(PlaceImage(pixels, 2, 1, c.m, kNoClip, call)) << c.what;
    EXPECT_EQ(call.kind, BlitKind::StretchBlt);
    EXPECT_EQ(std::vector<LONG>({call.left, call.top, call.right, call.bottom}), c.target)
        << c.what;
    ASSERT_TRUE(call.image);
    EXPECT_EQ(call.image->width, c.width) << c.what;
    EXPECT_EQ(call.image->height, c.height) << c.what;
    EXPECT_EQ(call.image->pixels, c.bitmap) << c.what;
  }
}

TEST(ImagePlacementTest, ClipKeepsTheColumnsItShows) {
  const std::uint32_t pixels[] = {kA, kB, kC, kD};  // 4 x 1
  const double m[6] = {40, 0, 0, 10, 0, 0};
  BlitCall call;
  ASSERT_TRUE(PlaceImage(pixels, 4, 1, m, ClipRect{15, -5, 25, 50}, call));
  EXPECT_EQ(std::vector<LONG>({call.left, call.top, call.right, call.bottom}),
            std::vector<LONG>({10, 0, 30, 10}));
  EXPECT_EQ(call.image->pixels, (std::vector<std::uint32_t>{kB, kC}));
  EXPECT_FALSE(PlaceImage(pixels, 4, 1, m, ClipRect{50, 0, 60, 10}, call));
}

// A turned image's bitmap, read the way the core reads a stretched bitmap, shows at every
// page pixel the source pixel the placement puts there (checked away from pixel borders).
TEST(ImagePlacementTest, TurnedImageShowsEachSourcePixelWhereThePlacementPutsIt) {
  std::vector<std::uint32_t> pixels(8 * 6);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
  const double angle = 30 * M_PI / 180, w = 160, h = 120;
  const double m[6] = {
      w * std::cos(angle), w * std::sin(angle), -h * std::sin(angle), h * std::cos(angle), 200, 50};
  BlitCall call;
  ASSERT_TRUE(PlaceImage(pixels.data(), 8, 6, m, kNoClip, call));
  const double det = m[0] * m[3] - m[1] * m[2];
  int checked = 0;
  for (double y = 0; y < 300; y += 7) {
    for (double x = 50; x < 400; x += 7) {
      const double u = (m[3] * (x - m[4]) - m[2] * (y - m[5])) / det;
      const double v = (m[0] * (y - m[5]) - m[1] * (x - m[4])) / det;
      const double su = u * 8, sv = v * 6;
      // Clear of the image's edges and of its pixel borders.
      if (!(u > 0 && u < 1 && v > 0 && v < 1)) continue;
      if (std::fabs(su - std::round(su)) < 0.1 || std::fabs(sv - std::round(sv)) < 0.1) continue;
      const std::uint32_t expected =
          pixels[static_cast<std::size_t>(sv) * 8 + static_cast<std::size_t>(su)];
      ASSERT_GE(x, call.left);
      ASSERT_LT(x, call.right);
      ASSERT_GE(y, call.top);
      ASSERT_LT(y, call.bottom);
      const auto bx =
          static_cast<std::size_t>((x - call.left) * call.image->width / (call.right - call.left));
      const auto by =
          static_cast<std::size_t>((y - call.top) * call.image->height / (call.bottom - call.top));
      EXPECT_EQ(call.image->pixels[by * static_cast<std::size_t>(call.image->width) + bx], expected)
          << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
  // Outside the turned image the bitmap is transparent.
  EXPECT_EQ(call.image->pixels[0], 0u);
}

}  // namespace

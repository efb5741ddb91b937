// The slope levels from the distance transform against the disc painting, on generated
// shapes with every level count and a dense range of gradients; and the power table.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/fault.h"
#include "platform/heap.h"
#include "reference_grade.h"
#include "render/raster/byte_image.h"
#include "render/raster/grade.h"

namespace {

using Image = std::vector<std::uint8_t>;

struct Shape {
  const char* name;
  int w;
  int h;
  Image ink;
};

// Ink is 0 and white 0xFF. The generator is seeded by the caller, so a shape is the same on every
// run and a failing combination can be repeated.
Shape Generate(const char* name, int w, int h, std::uint32_t seed, int kind) {
  std::mt19937 rng(seed);
  Image ink(static_cast<std::size_t>(w * h), 0xFF);
  auto set = [&](int r, int c) {
    if (r >= 0 && c >= 0 && r < h && c < w) ink[static_cast<std::size_t>(r * w + c)] = 0;
  };
  switch (kind) {
    case 0:  // discs and bars, overlapping
      for (int i = 0; i < 4; ++i) {
        const int cr = static_cast<int>(rng() % static_cast<unsigned>(h));
        const int cc = static_cast<int>(rng() % static_cast<unsigned>(w));
        // The radius runs from 2 to a third of the longer side plus 1: for 17 x 13 that is 2 + (0
        // to 4), so 2 to 6.
        const int radius = 2 + static_cast<int>(rng() % static_cast<unsigned>(std::max(w, h) / 3));
        for (int r = 0; r < h; ++r) {
          for (int c = 0; c < w; ++c) {
            if ((r - cr) * (r - cr) + (c - cc) * (c - cc) <= radius * radius) set(r, c);
          }
        }
      }
      // The bar across the middle row joins the discs with a thin stretch of ink and ends at both
      // image borders.
      for (int c = 0; c < w; ++c) set(h / 2, c);
      break;
    case 1:  // a ring with holes
      for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
          const double d = std::hypot(r - h / 2.0, c - w / 2.0);
          // For 15 x 15 the ring lies between the distances 3 and 7.5 from the centre. About one
          // pixel in 17 stays white, which puts edges inside the ink as well.
          if (d < std::min(w, h) / 2.0 && d > std::min(w, h) / 5.0 && rng() % 17 != 0) set(r, c);
        }
      }
      break;
    case 2:  // noise, as a dithered grey
      for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
          if (rng() % 3 == 0) set(r, c);
        }
      }
      break;
    default:  // all ink
      for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) set(r, c);
      }
      break;
  }
  return {name, w, h, ink};
}

// Runs the steps in the order they depend on each other: the level count is limited first because
// the gradient's lower bound follows from it, and the edges are marked while the image still holds
// plain ink, since painting then replaces the ink with level numbers.
Image FastLevels(const Shape& s, int gradeGradient, int gradeLevel) {
  const int levels = GradeLevelsOf(gradeLevel);
  const int gradient = GradeGradientOf(gradeGradient, levels);
  Image image = s.ink;
  Image edges(image.size());
  // The area takes the height before the width, the reverse of the two size arguments in front of
  // it.
  MarkEdges(image.data(), s.w, s.h, ImageArea{0, 0, s.h, s.w}, edges.data());
  HANDLE heap = HeapCreate(0, 0, 0);
  // An ASSERT cannot be used in a function that returns a value; with EXPECT the heap is also
  // destroyed after a failure.
  EXPECT_TRUE(PaintGradeLevels(heap, image.data(), edges.data(), s.w, s.h, gradient, levels));
  HeapDestroy(heap);
  return image;
}

// Both sides get the settings as given, before any limiting. A failed ASSERT leaves only this
// helper, so the calling loops go on to the next combination.
void ExpectSameLevels(const Shape& s, int gradient, int level) {
  ASSERT_EQ(FastLevels(s, gradient, level), PaintLevelsWithDiscs(s.ink, s.w, s.h, gradient, level))
      << s.name << " " << s.w << "x" << s.h << " gradient " << gradient << " levels " << level;
}

TEST(GradeLevels, SmallShapesEveryGradient) {
  const Shape shapes[] = {Generate("blobs", 17, 13, 1, 0), Generate("ring", 15, 15, 2, 1),
                          Generate("noise", 12, 9, 3, 2), Generate("full", 9, 6, 4, 3)};
  for (const Shape& s : shapes) {
    for (int level = 2; level <= 4; ++level) {
      // The upper gradients are far wider than these shapes, so slopes that never reach their full
      // depth are covered too.
      for (int gradient = 1; gradient <= 120; ++gradient) ExpectSameLevels(s, gradient, level);
    }
  }
}

TEST(GradeLevels, LargerShapesAcrossTheSlopeWidths) {
  const Shape shapes[] = {Generate("blobs", 44, 33, 5, 0), Generate("ring", 40, 40, 6, 1),
                          Generate("noise", 36, 28, 7, 2), Generate("full", 41, 27, 8, 3)};
  for (const Shape& s : shapes) {
    for (int level = 2; level <= 4; ++level) {
      for (int gradient = 1; gradient <= 24; ++gradient) ExpectSameLevels(s, gradient, level);
      // Beyond 24 only samples are taken, which keeps the number of comparisons on the larger
      // shapes down.
      for (int gradient : {31, 47, 120}) ExpectSameLevels(s, gradient, level);
    }
  }
}

TEST(GradeLevels, WideShapeWithTheWidestSlope) {
  const Shape s = Generate("blobs", 150, 110, 9, 0);
  for (int level = 2; level <= 4; ++level) ExpectSameLevels(s, 120, level);
}

TEST(GradeLevels, AOnePixelLineIsAllEdgeAndTakesTheTopLevel) {
  Shape line{"line", 9, 3, Image(27, 0xFF)};
  // The ink is row 1, columns 1 to 7, of a 9 x 3 image, so each ink pixel has white above and
  // below it.
  for (int c = 1; c < 8; ++c) line.ink[static_cast<std::size_t>(9 + c)] = 0;
  for (int level = 2; level <= 4; ++level) {
    const Image levels = FastLevels(line, 6, level);
    // Levels count down from the edge inwards: the edge has level - 1, which is 3 with four
    // levels, and 0 is the deepest ink.
    for (int c = 1; c < 8; ++c) EXPECT_EQ(levels[static_cast<std::size_t>(9 + c)], level - 1);
  }
}

TEST(GradeLevels, RaisedGradientAndItsRadii) {
  // The gradient is raised to at least levels - 1, so 2 becomes 3 with four levels, and -7 becomes
  // 2 with three. Each step of the slope then has at least one pixel.
  EXPECT_EQ(GradeGradientOf(2, 4), 3);
  EXPECT_EQ(GradeGradientOf(4, 4), 4);
  EXPECT_EQ(GradeGradientOf(1, 2), 1);
  EXPECT_EQ(GradeGradientOf(-7, 3), 2);
  // The expected radii agree with gradient * (levels - level) / (levels - 1): the last one is 32 *
  // 1 / 2 = 16.
  EXPECT_EQ(GradeRadius(3, 4, 1), 3);
  EXPECT_EQ(GradeRadius(3, 4, 2), 2);
  EXPECT_EQ(GradeRadius(3, 4, 3), 1);
  EXPECT_EQ(GradeRadius(32, 3, 2), 16);
  // Below 2 a level count would leave no slope and divide by zero.
  EXPECT_EQ(GradeLevelsOf(1), 2);
  EXPECT_EQ(GradeLevelsOf(-3), 2);
  EXPECT_EQ(GradeLevelsOf(4), 4);
}

TEST(GradeLevels, PowerTable) {
  const GradePowerTable two = GradePowerTableOf(100, 20, 2);
  EXPECT_EQ(two.power[0], 100);
  EXPECT_EQ(two.power[1], 20);
  // The division drops the remainder, so the last level ends at 100 - 3 * 26 = 22 and not at 20.
  const GradePowerTable four = GradePowerTableOf(100, 20, 4);  // steps of 80 / 3 = 26
  EXPECT_EQ(std::vector<std::int32_t>(four.power.begin(), four.power.begin() + 4),
            (std::vector<std::int32_t>{100, 74, 48, 22}));
  // The 35 is a percentage of the power 57, not a power itself: 65 * 57 / 100 = 37, halved to 18,
  // which gives 57, 39 and 21.
  const GradePowerTable three = GradePowerTableOf(57, 35, 3);  // (65 * 57 / 100) / 2 = 18
  EXPECT_EQ(std::vector<std::int32_t>(three.power.begin(), three.power.begin() + 3),
            (std::vector<std::int32_t>{57, 39, 21}));
}

TEST(GradeLevels, NoMemoryLeavesTheImageAsItWas) {
  const Shape s = Generate("blobs", 20, 20, 10, 0);
  Image image = s.ink;
  Image edges(image.size());
  MarkEdges(image.data(), s.w, s.h, ImageArea{0, 0, s.h, s.w}, edges.data());
  HANDLE heap = HeapCreate(0, 0, 0);
  // Each of the first four allocations fails in turn. The image must be unchanged every time, so
  // no level may be painted before the last of them has succeeded.
  for (unsigned n = 1; n <= 4; ++n) {
    LqFailNth(LqFault::Allocation, n);
    EXPECT_FALSE(PaintGradeLevels(heap, image.data(), edges.data(), s.w, s.h, 8, 3)) << n;
    EXPECT_EQ(image, s.ink);
    LqResetFaults();
  }
  HeapDestroy(heap);
}

TEST(ByteImage, ExpandSetsInkBytesOnly) {
  const BYTE bits[] = {0x5A, 0x80};  // #.#..#.# then .#
  // The filler 7 shows that bytes of white pixels are left alone. With room for ten bytes, only
  // the top two bits of the second source byte may be expanded.
  std::vector<BYTE> out(10, 7);
  ExpandBitsToBytes(out.data(), bits, 10);
  EXPECT_EQ(out, (std::vector<BYTE>{0, 7, 0, 7, 7, 0, 7, 0, 7, 0}));
}

TEST(ByteImage, EdgesAreInkNextToWhiteWithTheOutsideWhite) {
  // A 4 x 4 block of ink in a 6 x 5 image, marked over its own area only.
  std::vector<BYTE> image(30, 0xFF);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) image[static_cast<std::size_t>(r * 6 + c)] = 0;
  }
  // The buffer starts at 0, which is also the edge mark, so the dots expected outside the area
  // require those bytes to be written as well.
  std::vector<BYTE> edges(30);
  MarkEdges(image.data(), 6, 5, ImageArea{0, 0, 4, 4}, edges.data());
  std::string marks;
  for (BYTE e : edges) marks += e == 0 ? 'E' : '.';
  EXPECT_EQ(marks,
            "EEEE.."
            "E..E.."
            "E..E.."
            "EEEE.."
            "......");
}

}  // namespace

// The print host's core: bands beyond cairo's 32 767 pixels drawn in tiles, and PNG files
// beyond them read by our own reader, both as cairo would have drawn and read them.
#include "core_device.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddi_functions.h"
#include "png_pixels.h"

namespace {

// Finds a driver function by its index in the table, as a caller of the driver would, and casts it
// to Fn. The cast is unchecked, so Fn must be the type that belongs to that index; an index not in
// the table gives null.
template <typename Fn>
Fn Core(ULONG index) {
  for (const DRVFN& f : CoreFunctions()) {
    if (f.iFunc == index) return reinterpret_cast<Fn>(f.pfn);
  }
  return nullptr;
}

// One band that starts at row 0 and spans the page's full height, opened on construction and ended
// on destruction.
struct Device {
  explicit Device(LONG width, LONG rows) {
    // The surface points back into this same object, so a copied Device would still refer to the
    // original.
    core.surface.dhpdev = &core.devobj;
    core.pageWidth = width;
    core.pageHeight = rows;
    std::string error;
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_TRUE(StartBand(core, 0, rows, error)) << error;
  }
  ~Device() { EndBand(core); }
  // The band's 1-bit rows, columns [from, from + width) of every row as text.
  std::vector<std::string> Bits(LONG from, LONG width) {
    // The band has to be processed before its bits are read; drawing alone does not bring them up
    // to date.
    ProcessBand(core);
    // Rows are padded to whole 32-bit words: 16 pixels take 4 bytes and 128 take 16.
    const std::size_t rowBytes = static_cast<std::size_t>((core.pageWidth + 31) / 32) * 4;
    std::vector<std::string> rows;
    for (LONG y = 0; y < core.bandRows; ++y) {
      std::string row;
      for (LONG x = from; x < from + width; ++x) {
        const BYTE byte =
            core.bits[rowBytes * static_cast<std::size_t>(y) + static_cast<std::size_t>(x / 8)];
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5. A set bit prints as a dot and a clear one as #, so a failed comparison shows the
        // picture.
        row += (byte >> (7 - x % 8)) & 1 ? '.' : '#';
      }
      rows.push_back(row);
    }
    return rows;
  }
  CoreDevice core;
};

// A few calls of every kind, moved right by `dx` pixels.
void Draw(Device& device, LONG dx, CoreImage& image) {
  // The coordinates used here run from dx + 1 to dx + 75 across and up to 39 down, so the result
  // fits the 80 columns and 40 rows that the test compares.
  SURFOBJ* surface = &device.core.surface;
  CorePath path;
  InitCorePath(path);
  CorePath::Chunk chunk{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, {}};
  for (auto [x, y] : {std::pair{3.25, 2.5}, {61.0, 9.75}, {40.5, 35.0}}) {
    // Path points are fixed-point numbers with 16 steps to a pixel: with dx = 40, the point (3.25,
    // 2.5) becomes (692, 40).
    chunk.points.push_back({static_cast<FIX>((x + dx) * 16), static_cast<FIX>(y * 16)});
  }
  path.chunks.push_back(chunk);
  BRUSHOBJ brush{0x000000, nullptr, 0};
  Core<DrvStrokeAndFillPathFn>(INDEX_DrvStrokeAndFillPath)(surface, &path.path, nullptr, nullptr,
                                                           &brush, nullptr, &brush, nullptr, 0, 0);
  BRUSHOBJ red{0x0000FF, nullptr, 0};
  Core<DrvStrokePathFn>(INDEX_DrvStrokePath)(surface, &path.path, nullptr, nullptr, &red, nullptr,
                                             nullptr, 0);
  Core<DrvLineToFn>(INDEX_DrvLineTo)(surface, nullptr, &brush, dx + 1, 38, dx + 70, 20, nullptr, 0);
  CoreText text;
  text.characters = u"Ag";
  text.x = dx + 10.5;
  text.y = 30;
  text.size = 17;
  // The count has to match the two characters of the text set above.
  text.string.cGlyphs = 2;
  Core<DrvTextOutFn>(INDEX_DrvTextOut)(surface, &text.string, nullptr, nullptr, nullptr, nullptr,
                                       &brush, nullptr, nullptr, 0);
  RECTL target{dx + 30, 5, dx + 75, 39};
  Core<DrvBitBltFn>(INDEX_DrvBitBlt)(surface, &image.surface, nullptr, nullptr, nullptr, &target,
                                     nullptr, nullptr, nullptr, nullptr, 0xCCCC);
}

// A gray PNG of random pixels; returns its path.
std::string WriteGrayPng(const std::string& path, int width, int height, unsigned seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_write_info(png, info);
  // The standard fixes this generator's sequence, so a test can repeat it from the same seed. One
  // number is drawn per pixel, left to right and top to bottom; the tall-image test relies on that
  // order.
  std::minstd_rand random(seed);
  std::vector<png_byte> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (png_byte& b : row) b = static_cast<png_byte>(random() & 0xFF);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return path;
}

class CoreDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the directory, which keeps tests of one run from sharing files.
    dir_ = std::filesystem::temp_directory_path() /
           ("lq-core-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(CoreDeviceTest, ABandBeyondCairosSidesIsDrawnInTilesAsIfWhole) {
  CoreImage image;
  std::string error;
  ASSERT_TRUE(LoadCoreImage(WriteGrayPng(File("noise.png"), 9, 7, 1), image, error)) << error;
  // The dither follows page columns mod 8, so a drawing moved by a multiple of 8 keeps its bits.
  Device whole(128, 40);
  Draw(whole, 40, image);
  const std::vector<std::string> expected = whole.Bits(40, 80);
  // Each drawing straddles the edge between the first two tiles, at 16 384.
  for (LONG dx : {kTileSide - 72, kTileSide - 40, kTileSide - 8}) {
    Device tiled(kCairoSideLimit + 300, 40);
    // Without this the comparison could pass on a band that was never split.
    ASSERT_GT(tiled.core.tiles.size(), 1u);
    Draw(tiled, dx, image);
    EXPECT_EQ(tiled.Bits(dx, 80), expected) << "moved by " << dx;
  }
}

TEST_F(CoreDeviceTest, ATallBandIsDrawnInTilesAsIfWhole) {
  CoreImage image;
  std::string error;
  ASSERT_TRUE(LoadCoreImage(WriteGrayPng(File("noise.png"), 5, 11, 3), image, error)) << error;
  // The line and the image both lie within rows dy to dy + 31, which is the slice compared at the
  // end.
  auto draw = [&](Device& device, LONG dy) {
    BRUSHOBJ brush{0, nullptr, 0};
    Core<DrvLineToFn>(INDEX_DrvLineTo)(&device.core.surface, nullptr, &brush, 4, dy + 1, 9, dy + 30,
                                       nullptr, 0);
    RECTL target{2, dy + 3, 14, dy + 27};
    Core<DrvBitBltFn>(INDEX_DrvBitBlt)(&device.core.surface, &image.surface, nullptr, nullptr,
                                       nullptr, &target, nullptr, nullptr, nullptr, nullptr,
                                       0xCCCC);
  };
  Device whole(16, 32);
  draw(whole, 0);
  std::vector<std::string> expected = whole.Bits(0, 16);
  Device tall(16, kCairoSideLimit + 3);
  // The band has 32770 rows: two tiles of 16384 and a last one of 2 rows starting at 32768. This
  // covers a remainder much smaller than a full tile.
  ASSERT_EQ(tall.core.tiles.size(), 3u);
  EXPECT_EQ(tall.core.tiles[2].y, 2 * kTileSide);
  EXPECT_EQ(tall.core.tiles[2].height, kCairoSideLimit + 3 - 2 * kTileSide);
  // The dither follows page rows mod 8: moved by a multiple of 8 across the tiles' edge.
  const LONG dy = kTileSide - 16;
  draw(tall, dy);
  const std::vector<std::string> bits = tall.Bits(0, 16);
  EXPECT_EQ(std::vector<std::string>(bits.begin() + dy, bits.begin() + dy + 32), expected);
}

TEST_F(CoreDeviceTest, ABandBeyondTheBudgetIsRefusedWithItsSize) {
  CoreDevice core;
  // At four bytes a pixel, 70866 x 47244 comes to 13391973216 bytes, which is 12771 MiB rounded
  // down, the figure in the message.
  core.pageWidth = 70866;
  std::string error;
  EXPECT_FALSE(StartBand(core, 0, 47244, error));
  EXPECT_EQ(error,
            "a band of 70866 x 47244 pixels needs 12771 MiB to draw, more than 2048 MiB: print it "
            "banded");
  // A refused band must leave no tiles behind.
  EXPECT_TRUE(core.tiles.empty());
}

TEST_F(CoreDeviceTest, OurPngReaderGivesCairosPixels) {
  // Every colour type and depth, with and without transparency and interlacing.
  struct Kind {
    int colorType;
    int depth;
    bool transparency;
    bool interlaced;
  };
  std::vector<Kind> kinds;
  for (int depth : {1, 2, 4, 8, 16}) kinds.push_back({PNG_COLOR_TYPE_GRAY, depth, false, false});
  kinds.push_back({PNG_COLOR_TYPE_GRAY, 8, true, false});
  for (int depth : {8, 16}) {
    kinds.push_back({PNG_COLOR_TYPE_GRAY_ALPHA, depth, false, false});
    kinds.push_back({PNG_COLOR_TYPE_RGB, depth, false, true});
    kinds.push_back({PNG_COLOR_TYPE_RGB_ALPHA, depth, false, false});
  }
  kinds.push_back({PNG_COLOR_TYPE_RGB, 8, true, false});
  for (int depth : {1, 4, 8}) kinds.push_back({PNG_COLOR_TYPE_PALETTE, depth, true, false});
  // A fixed seed gives the same sizes and pixels on each run, so a failure can be repeated.
  std::minstd_rand random(7);
  int n = 0;
  for (const Kind& kind : kinds) {
    const std::string path = File("kind" + std::to_string(n++) + ".png");
    // Widths run from 1 to 37 and heights from 1 to 23, which includes rows that end in the middle
    // of a byte at low depths.
    const int width = 1 + static_cast<int>(random() % 37),
              height = 1 + static_cast<int>(random() % 23);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette of depth 4 has 16 entries. The cap at 8 only keeps the number sensible for 16-bit
    // kinds, which have no palette here.
    const int colors = 1 << std::min(kind.depth, 8);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
      std::vector<png_color> palette(static_cast<std::size_t>(colors));
      std::vector<png_byte> alpha(static_cast<std::size_t>(colors));
      for (auto& c : palette)
        c = {static_cast<png_byte>(random()), static_cast<png_byte>(random()),
             static_cast<png_byte>(random())};
      for (auto& a : alpha) a = static_cast<png_byte>(random());
      png_set_PLTE(png, info, palette.data(), colors);
      // Each palette entry gets its own random alpha, so partly transparent colours are covered as
      // well as clear and solid ones.
      png_set_tRNS(png, info, alpha.data(), colors, nullptr);
    } else if (kind.transparency) {
      png_color_16 key{};
      // The key names one colour as fully transparent; a pixel matches only if all its channels
      // equal 3.
      key.gray = key.red = key.green = key.blue = 3;
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // The row's bits are rounded up to whole bytes: 5 gray pixels of depth 1 take (5 + 7) / 8 = 1
    // byte, and 5 RGB pixels of depth 16 take 30.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
             static_cast<std::size_t>(kind.depth) +
         7) /
        8;
    std::vector<png_byte> pixels(rowBytes * static_cast<std::size_t>(height));
    // About one byte in five is forced to 3, the key's value, since purely random pixels would
    // seldom match it.
    for (png_byte& b : pixels) b = static_cast<png_byte>(random() % 5 == 0 ? 3 : random());
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
      rows.push_back(pixels.data() + rowBytes * static_cast<std::size_t>(y));
    // Unlike writing row by row, this call runs the passes of an interlaced image itself, so the
    // full rows serve both kinds.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);

    // Cairo's own reader supplies the expected size, format and pixels.
    cairo_surface_t* cairo = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(cairo), CAIRO_STATUS_SUCCESS) << path;
    PngPixels ours;
    std::string error;
    ASSERT_TRUE(ReadPngPixels(path, ours, error)) << error;
    EXPECT_EQ(ours.format, cairo_image_surface_get_format(cairo)) << path;
    ASSERT_EQ(ours.width, cairo_image_surface_get_width(cairo));
    ASSERT_EQ(ours.height, cairo_image_surface_get_height(cairo));
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(cairo);
    const unsigned char* data = cairo_image_surface_get_data(cairo);
    const int stride = cairo_image_surface_get_stride(cairo);
    int differences = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t word = 0;
        // Cairo's rows are stride bytes apart and each pixel is a 32-bit word in native byte
        // order. Our words have no padding between rows, hence the index y * width + x.
        std::memcpy(&word, data + y * stride + 4 * x, 4);
        if (ours.format == CAIRO_FORMAT_RGB24) word |= 0xFF000000u;  // cairo leaves it open
        // Differences are summed and checked once per image, so a wrong image gives one failure
        // and not hundreds.
        differences += word != ours.words[static_cast<std::size_t>(y * width + x)];
      }
    }
    EXPECT_EQ(differences, 0) << "colour type " << kind.colorType << " depth " << kind.depth;
    cairo_surface_destroy(cairo);
  }
}

TEST_F(CoreDeviceTest, APngTallerThanCairosSideIsReadWhole) {
  // The image is 3 x 32772 pixels, five rows more than cairo accepts.
  const std::string path = WriteGrayPng(File("tall.png"), 3, kCairoSideLimit + 5, 2);
  CoreImage image;
  std::string error;
  ASSERT_TRUE(LoadCoreImage(path, image, error)) << error;
  EXPECT_EQ(image.image, nullptr);  // cairo refused it
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, kCairoSideLimit + 5);
  EXPECT_EQ(image.surface.sizlBitmap.cy, kCairoSideLimit + 5);
  // Its last row is the file's.
  std::minstd_rand random(2);
  // Repeats the writer's sequence through all 98316 pixels; the last number drawn is the rightmost
  // pixel of the bottom row.
  std::uint32_t last = 0;
  for (int i = 0; i < 3 * (kCairoSideLimit + 5); ++i) last = random() & 0xFF;
  std::uint32_t word = 0;
  // The 8 bytes added to the start of the last row lead to its third pixel, at four bytes each.
  std::memcpy(&word, image.data + static_cast<std::ptrdiff_t>(image.height - 1) * image.stride + 8,
              4);
  // A gray value fills all three colour channels with full alpha: 0x5A would give 0xFF5A5A5A.
  EXPECT_EQ(word, 0xFF000000u | last << 16 | last << 8 | last);
}

TEST_F(CoreDeviceTest, AnImageThatCannotBeReadSaysWhy) {
  CoreImage image;
  std::string error;
  EXPECT_FALSE(LoadCoreImage(File("missing.png"), image, error));
  EXPECT_EQ(error, "it cannot be opened");
  std::FILE* file = std::fopen(File("bad.png").c_str(), "wb");
  // The text opens with a valid PNG signature, so the file is recognised as a PNG and fails on
  // what follows.
  std::fputs("\x89PNG\r\n\x1a\nnot really", file);
  std::fclose(file);
  EXPECT_FALSE(LoadCoreImage(File("bad.png"), image, error));
  // Only the start of the message is compared; the detail in the brackets is left open.
  EXPECT_EQ(error.rfind("it is damaged (", 0), 0u) << error;
}

// cairo and fontconfig keep caches for the process; they go at its end.
class DrawingCaches : public ::testing::Environment {
 public:
  // Runs once after all tests, when no test's surfaces are in use any more.
  void TearDown() override { ReleaseDrawingCaches(); }
};
// Environments have to be registered before the tests start, which initialising a constant at
// namespace scope achieves. GoogleTest takes ownership of the object and deletes it.
const ::testing::Environment* const kDrawingCaches =
    ::testing::AddGlobalTestEnvironment(new DrawingCaches);

}  // namespace

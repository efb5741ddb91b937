// The stamp bitmap file: its headers, its rows bottom-up, the thickening and failures.
#include "render/raster/stamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fault.h"
#include "raster_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the bitmap back from disk after each run, so the tests judge the bytes actually written
// and not the writer's own state.
class StampTest : public RasterTest {
 protected:
  Bytes File() const {
    // A file that cannot be opened gives an empty vector, so tests assert the size before they
    // index into the result.
    std::ifstream in(PrefixFile("drive_c/stamp.bmp"), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool FileExists() const { return Exists("drive_c/stamp.bmp"); }
};

// Little-endian read: it starts at the highest byte and shifts down, so the bytes 78, 0, 0, 0 give
// 78. There is no bounds check, so the vector must hold four bytes from `at`.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = (v << 8) | b[at + i];
  return v;
}

// Row r of the file (bottom row first) as text of `width` pixels.
std::string FileRow(const Bytes& file, std::size_t rowBytes, std::size_t r, std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < width; ++i) {
    // Pixels start at byte 62, after 14 bytes of file header, 40 of info header and 8 of colours.
    // With 4-byte rows, pixel 9 of row 3 is in byte 62 + 12 + 1 = 75, at bit 6.
    const std::uint8_t byte = file[62 + r * rowBytes + i / 8];
    text += ((byte >> (7 - i % 8)) & 1) != 0 ? '.' : '#';
  }
  return text;
}

TEST_F(StampTest, PlainBitmapHeadersAndRowsBottomUp) {
  StoreRows({"", "..#.......", ".#........", "#.........", "#########."});
  // The rectangle starts at y 1, so the empty first row is stored but must stay out of the file.
  AddRect(0, 1, 10, 4);
  ASSERT_EQ(WriteStampBitmap(page()), 1);
  const Bytes file = File();
  // Ten pixels take 2 bytes, padded to 4 per row; four rows after 62 bytes of headers make 78.
  ASSERT_EQ(file.size(), 78u);
  const Bytes headers(file.begin(), file.begin() + 62);
  const Bytes expected = {
      'B', 'M', 78, 0, 0,   0,   0,   0, 0, 0, 62, 0, 0, 0,        // file header
      40,  0,   0,  0, 10,  0,   0,   0, 4, 0, 0,  0, 1, 0, 1, 0,  // size, W, H
      0,   0,   0,  0, 0,   0,   0,   0, 0, 0, 0,  0, 0, 0, 0, 0,  // compression ...
      0,   0,   0,  0, 0,   0,   0,   0,                           // colours
      0,   0,   0,  0, 255, 255, 255, 0};                          // black, white
  EXPECT_EQ(headers, expected);
  // File row 0 is the last page row and file row 3 is the rectangle's top row.
  EXPECT_EQ(FileRow(file, 4, 0, 10), "#########.");
  EXPECT_EQ(FileRow(file, 4, 3, 10), "..#.......");
  // The bits after the tenth pixel are white in its byte; whole bytes after it are 0.
  EXPECT_EQ(file[62 + 1], 0x7F);
  EXPECT_EQ(file[62 + 2], 0);
  EXPECT_EQ(file[62 + 3], 0);
}

TEST_F(StampTest, StrengthGrowsInkIntoAQuarterDiscTowardTheBottomLeft) {
  // Strength 2 adds two pixels to the width and to the height, which the size checks below rely
  // on.
  settings().SetStampStrength(2);
  StoreRows({".....", ".....", "..#..", ".....", "....."});
  AddRect(0, 0, 5, 5);
  ASSERT_EQ(WriteStampBitmap(page()), 1);
  const Bytes file = File();
  // (5 + 2) x (5 + 2), rows of 4 bytes: the bottom and left margins are kept.
  ASSERT_EQ(file.size(), 62u + 7 * 4);
  EXPECT_EQ(U32(file, 2), 62u + 7 * 4);
  EXPECT_EQ(U32(file, 18), 7u);
  EXPECT_EQ(U32(file, 22), 7u);
  std::string picture;
  // The file holds the bottom row first, so counting r down from 6 to 0 puts the picture in page
  // order.
  for (std::size_t r = 7; r-- > 0;) picture += FileRow(file, 4, r, 7) + "\n";
  // Page view, top row first: the pixel, two to its left, two below it, one below left.
  EXPECT_EQ(picture,
            ".......\n"
            ".......\n"
            "..###..\n"
            "...##..\n"
            "....#..\n"
            ".......\n"
            ".......\n");
}

TEST_F(StampTest, StrengthBeyondThePagesLevelsIsTakenAsTheHighest) {
  StoreRows({".....", ".....", "..#..", ".....", "....."});
  AddRect(0, 0, 5, 5);
  settings().SetStampStrength(9);
  ASSERT_EQ(WriteStampBitmap(page()), 1);
  const Bytes highest = File();
  // The width of 14 shows that 9 is applied in full. The file can then stand as the reference for
  // every larger strength.
  ASSERT_EQ(U32(highest, 18), 5u + 9);
  // Beyond the 32-bit sum, a 4e18-byte image, minutes of thickening; and below 0.
  for (std::int32_t strength : {1500000000, 1000000000, 20000, 10}) {
    settings().SetStampStrength(strength);
    ASSERT_EQ(WriteStampBitmap(page()), 1) << strength;
    // The whole file is compared, not only its size, so a limited strength must also give the same
    // ink.
    EXPECT_EQ(File(), highest) << strength;
  }
  settings().SetStampStrength(-7);
  ASSERT_EQ(WriteStampBitmap(page()), 1);
  // A negative strength counts as 0: the width stays at the object's own 5 pixels.
  EXPECT_EQ(U32(File(), 18), 5u);
}

TEST_F(StampTest, NegativeInvertsTheStoredRows) {
  settings().SetNegative(1);
  StoreRows({"##......", "........"});
  AddRect(0, 0, 8, 2);
  ASSERT_EQ(WriteStampBitmap(page()), 1);
  const Bytes file = File();
  // File row 0 is the second page row, which was stored all white and so comes out all ink.
  EXPECT_EQ(FileRow(file, 4, 0, 8), "########");
  EXPECT_EQ(FileRow(file, 4, 1, 8), "..######");
  // The row table itself now holds the inverted row: the inversion happens in place, not just on
  // the way to the file.
  EXPECT_EQ(RowText(0).substr(0, 8), "..######");
}

TEST_F(StampTest, EachObjectRewritesTheFileAndTheLastWins) {
  StoreRows({"#.......", "........", "##......"});
  AddRect(0, 0, 8, 1);
  AddRect(0, 2, 3, 1);
  // The result counts the objects written, although only the second one's bitmap remains on disk.
  ASSERT_EQ(WriteStampBitmap(page()), 2);
  const Bytes file = File();
  // One row of 3 pixels is padded to 4 bytes, so 62 + 4 = 66, with nothing left over from the
  // first object.
  ASSERT_EQ(file.size(), 66u);
  EXPECT_EQ(U32(file, 18), 3u);
  EXPECT_EQ(FileRow(file, 4, 0, 3), "##.");
}

TEST_F(StampTest, AFileThatCannotBeCreatedStopsWithTheCountSoFar) {
  // A directory under the file's name makes the creation fail. The result is then the number of
  // objects finished before it, here 0, and not the -1 of a failed write or allocation.
  std::filesystem::create_directory(PrefixFile("drive_c/stamp.bmp"));
  StoreRows({"#......."});
  AddRect(0, 0, 8, 1);
  EXPECT_EQ(WriteStampBitmap(page()), 0);
}

// A clean run counts the calls of one fault kind, then each of those calls is made to fail in
// turn. This reaches every write and allocation without the test knowing how many there are.
TEST_F(StampTest, FailedWritesAndAllocationsDeleteTheFile) {
  StoreRows({"#.......", ".#......", "..#....."});
  AddRect(0, 0, 8, 3);
  // Strength 0 takes the plain path and 3 the thickening, so the allocations of both are covered.
  for (const int strength : {0, 3}) {
    settings().SetStampStrength(strength);
    for (const LqFault fault : {LqFault::FileWrite, LqFault::Allocation}) {
      LqResetFaults();
      // The clean run leaves its file behind, so the first failing run has to remove an existing
      // file as well.
      ASSERT_EQ(WriteStampBitmap(page()), 1);
      const unsigned calls = LqFaultCount(fault);
      // With a count of 0 the loop below would check nothing and still pass.
      ASSERT_GT(calls, 0u);
      for (unsigned n = 1; n <= calls; ++n) {
        LqResetFaults();
        LqFailNth(fault, n);
        EXPECT_EQ(WriteStampBitmap(page()), -1) << "strength " << strength << " call " << n;
        LqResetFaults();
        EXPECT_FALSE(FileExists()) << "strength " << strength << " call " << n;
      }
    }
  }
}

}  // namespace

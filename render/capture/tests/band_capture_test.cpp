/*
 * Feeds bands of bitmap rows to the page capture and checks the row table, counters and progress
 * steps kept in pdev_. A test first sets the settings and devmode, because StartPage derives the
 * table's size, the resolution and the pixel offsets from them. Band then appends the kept rows at
 * RowCount and moves BandTop on by the band's height, stored or not. NumberedBand writes the page
 * row number into the row itself, so PageRowOf can tell from a stored copy where it came from.
 */
#include "render/capture/band_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "capture_fixture.h"
#include "platform/fault.h"
#include "platform/window.h"
#include "render/capture/capture_page.h"

namespace {

// Bytes of a 1-bit row, padded to whole 32-bit words: 40 pixels give (40 + 31) / 32 = 2 words, so
// 8 bytes. A positive width gives at least 4 bytes, which leaves room for the two-byte row number.
std::size_t Stride(LONG width) {
  return static_cast<std::size_t>((width + 31) / 32) * 4;
}

// A band whose row r carries its page row number in its first two bytes.
std::vector<BYTE> NumberedBand(LONG width, LONG height, LONG top) {
  std::vector<BYTE> bits(Stride(width) * static_cast<std::size_t>(height), 0xA5);
  for (LONG r = 0; r < height; ++r) {
    const auto row = static_cast<std::size_t>(r) * Stride(width);
    // High byte first, the order in which PageRowOf reads it back; row 300 is stored as 0x01,
    // 0x2C. Numbers up to 65535 fit.
    bits[row] = static_cast<BYTE>((top + r) >> 8);
    bits[row + 1] = static_cast<BYTE>(top + r);
  }
  return bits;
}

class BandCaptureTest : public CaptureTest {
 protected:
  // Renders the page as bands of `height` rows, `rows` rows in all.
  void RenderPage(LONG width, LONG rows, LONG height) {
    for (LONG top = 0; top < rows; top += height) {
      // The last band is cut to the rows that are left: 250 rows in bands of 60 end with a band of
      // 10.
      const LONG h = std::min(height, rows - top);
      Band(NumberedBand(width, h, top), width, h);
    }
  }
  // The page row an entry was copied from (native resolution).
  LONG PageRowOf(INT entry) const {
    const RowEntry& e = pdev_->RowTable[entry];
    EXPECT_EQ(e.used, 1);
    // An entry without bits gives -1, which no page row has, so a comparison fails instead of
    // reading through null.
    return e.bits == nullptr ? -1 : (LONG{e.bits[0]} << 8) | e.bits[1];
  }
};

TEST_F(BandCaptureTest, EveryRStepthRowAcrossBandBorders) {
  settings().Layer(0).SetRStep(3);
  StartPage();
  RenderPage(64, 300, 100);
  ASSERT_EQ(pdev_->RowCount, 100);
  // The step counts from the top of the page, not of the band. The first band ends with row 99,
  // and the next multiple of 3 is row 102; a count restarted at the border would have kept row
  // 100.
  for (INT k = 0; k < pdev_->RowCount; ++k) ASSERT_EQ(PageRowOf(k), 3 * k) << k;
  EXPECT_EQ(PageRowOf(33), 99);
  EXPECT_EQ(PageRowOf(34), 102);  // the second band's third row
  EXPECT_EQ(pdev_->BandTop, 300);
}

struct KeepCase {
  const char* name;
  LayerMode mode;
  int rotary;
  int stamp;
};

TEST_F(BandCaptureTest, GradeRotaryAndStampKeepEveryRow) {
  const std::vector<KeepCase> cases = {{"grade", LayerMode::GRADE, 0, 0},
                                       {"rotary", LayerMode::RAST, 1, 0},
                                       {"stamp", LayerMode::AUTO, 0, 1}};
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A step of 4 is set in every case, so 250 stored rows show that the step was ignored and not
    // merely left at 1.
    settings().Layer(0).SetRStep(4);
    SetLayerMode(0, c.mode);
    // Both switches are written in each round, so the rotary case does not leak into the stamp
    // case.
    settings().SetRotaryEnabled(c.rotary);
    settings().SetStampOutput(c.stamp);
    StartPage();
    RenderPage(40, 250, 60);
    ASSERT_EQ(pdev_->RowCount, 250);
    for (INT k = 0; k < 250; ++k) ASSERT_EQ(PageRowOf(k), k);
  }
}

TEST_F(BandCaptureTest, BelowNativeResolutionRowsAndPixelsAreDoubled) {
  devmode_.dmPrintQuality = 500;
  StartPage();
  ASSERT_EQ(pdev_->NativeResolution, 0);
  // One band of two rows, 12 pixels: 1011 0000 1111 and 0000 0000 0001.
  Band({0xB0, 0xF7, 0x55, 0x55, 0x00, 0x1F, 0xFF, 0xFF}, 12, 2);
  // The 12 pixels become 24, which fill three bytes of a 4-byte row. The source bits after the
  // twelfth pixel are set on purpose: they must not show up in the fourth byte.
  EXPECT_EQ(pdev_->RowPixels, 24);
  EXPECT_EQ(pdev_->RowBytes, 4);
  ASSERT_EQ(pdev_->RowCount, 4);
  // Each bit is written twice: 1011 becomes 1100 1111 = 0xCF, 0000 becomes 0x00 and 1111 becomes
  // 0xFF. Each doubled row then appears twice, so page row 0 fills entries 0 and 1.
  const std::vector<std::vector<BYTE>> expected = {{0xCF, 0x00, 0xFF, 0x00},
                                                   {0xCF, 0x00, 0xFF, 0x00},
                                                   {0x00, 0x00, 0x03, 0x00},
                                                   {0x00, 0x00, 0x03, 0x00}};
  for (INT k = 0; k < 4; ++k) {
    EXPECT_EQ(std::vector<BYTE>(pdev_->RowTable[k].bits, pdev_->RowTable[k].bits + 4),
              expected[static_cast<std::size_t>(k)])
        << k;
  }
  EXPECT_EQ(pdev_->BandTop, 2);  // page rows, never doubled
}

TEST_F(BandCaptureTest, DoublingStepsOverTheOutputGrid) {
  devmode_.dmPrintQuality = 500;
  settings().Layer(0).SetRStep(3);
  StartPage();
  // 20 page rows make 40 output rows, of which 0, 3, ..., 39 are kept: 14 entries. Bands of 7 rows
  // put borders at output rows 14 and 28, neither a multiple of 3, so the step has to carry over
  // them.
  RenderPage(16, 20, 7);
  // Output rows 0, 3, 6, ... come from page rows 0, 1, 3, 4, 6, ...
  ASSERT_EQ(pdev_->RowCount, 14);
  for (INT k = 0; k < pdev_->RowCount; ++k) {
    const BYTE* bits = pdev_->RowTable[k].bits;
    // Entry k is output row 3k, and two output rows share a page row: k = 3 is output row 9, from
    // page row 4.
    const LONG pageRow = 3 * k / 2;
    // The page row's number doubled: its low byte becomes output bytes 2 and 3.
    BYTE expected[4] = {};
    // The expected bytes come from DoubleRowBits itself, so this checks which row was chosen; the
    // bit pattern has its own test.
    DoubleRowBits(NumberedBand(16, 1, pageRow).data(), 16, expected);
    ASSERT_EQ(std::memcmp(bits, expected, 4), 0) << k;
  }
}

struct DoubleCase {
  std::vector<BYTE> source;
  INT width;
  std::vector<BYTE> doubled;
};

TEST_F(BandCaptureTest, DoubledBitsStopAtTwiceTheWidth) {
  // Bits after twice the width stay 0: 3 pixels of 0xFF give six set bits, 0xFC. With 9 pixels,
  // 0x5A (0101 1010) gives 0x33, 0xCC, and the one pixel taken from the second byte gives 0xC0.
  const std::vector<DoubleCase> cases = {
      {{0x80}, 1, {0xC0}},
      {{0xFF}, 3, {0xFC}},
      {{0xFF}, 5, {0xFF, 0xC0}},
      {{0x5A, 0xFF}, 9, {0x33, 0xCC, 0xC0}},
      {{0x0F, 0xF0, 0x81, 0xFF}, 32, {0x00, 0xFF, 0xFF, 0x00, 0xC0, 0x03, 0xFF, 0xFF}},
  };
  for (const DoubleCase& c : cases) {
    std::vector<BYTE> out(c.doubled.size(), 0);
    DoubleRowBits(c.source.data(), c.width, out.data());
    EXPECT_EQ(out, c.doubled) << c.width;
  }
}

TEST_F(BandCaptureTest, BlankBandsGiveWhiteRowsOnlyWhenObjectsAreUnited) {
  for (int unite : {1, 0}) {
    SCOPED_TRACE(unite);
    settings().SetUnionObjects(unite);
    StartPage();
    Band(NumberedBand(40, 3, 0), 40, 3);
    Band({}, 40, 4, true);
    // Numbering resumes at 7, after 3 drawn and 4 blank rows. The blank rows take up entries in
    // both settings, so entry 7 must hold page row 7 either way.
    Band(NumberedBand(40, 2, 7), 40, 2);
    ASSERT_EQ(pdev_->RowCount, 9);
    for (INT k = 3; k < 7; ++k) {
      const RowEntry& e = pdev_->RowTable[k];
      if (unite != 0) {
        ASSERT_EQ(e.used, 1);
        EXPECT_EQ(std::vector<BYTE>(e.bits, e.bits + 8), std::vector<BYTE>(8, 0xFF));
      } else {
        EXPECT_EQ(e.used, 0);
        EXPECT_EQ(e.bits, nullptr);
      }
    }
    EXPECT_EQ(PageRowOf(7), 7);
  }
}

TEST_F(BandCaptureTest, WithLayerZeroInVectModeNoRowIsKeptButBandTopMoves) {
  SetLayerMode(0, LayerMode::VECT);
  StartPage();
  EXPECT_EQ(pdev_->RowTable, nullptr);
  EXPECT_EQ(pdev_->RasterActive, 0);
  RenderPage(40, 250, 100);
  EXPECT_EQ(pdev_->RowCount, 0);
  // BandTop has to move even without a table, because the drawing hooks add it to band coordinates
  // to get page coordinates.
  EXPECT_EQ(pdev_->BandTop, 250);
}

struct SizeCase {
  const char* name;
  std::int32_t model;
  SHORT quality;
  LayerMode mode;
  std::int32_t step;
  INT total;
};

TEST_F(BandCaptureTest, TheTableHoldsThePagesKeptRowsAndFiveMore) {
  // 400 mm across the machine's y axis (600 mm for the models turned the other way).
  const std::vector<SizeCase> cases = {
      {"all rows at 1000 dpi", 0, 1000, LayerMode::GRADE, 1, 15748 + 5},
      {"every third row", 0, 1000, LayerMode::RAST, 3, 5250 + 5},
      {"doubled at 500 dpi", 0, 500, LayerMode::GRADE, 1, 15748 + 5},
      {"native model 4 at 500 dpi", 4, 500, LayerMode::GRADE, 1, 7874 + 5},
      {"paper length for model 13", 13, 1000, LayerMode::GRADE, 1, 23622 + 5},
      {"a step below 1 counts as 1", 0, 1000, LayerMode::AUTO, 0, 15748 + 5},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings().SetModelIndex(c.model);
    devmode_.dmPrintQuality = c.quality;
    SetLayerMode(0, c.mode);
    settings().Layer(0).SetRStep(c.step);
    // Cleared so that a case does not begin with the value the previous case left behind.
    pdev_->NativeResolution = 0;
    StartPage();
    EXPECT_EQ(pdev_->ProgressTotal, c.total);
    EXPECT_EQ(pdev_->RowCapacity, c.total);
    // Whole division: a total of 15753 gives a step of 157 rows, and the first progress step falls
    // due at the same count.
    EXPECT_EQ(pdev_->ProgressStep, c.total / 100);
    EXPECT_EQ(pdev_->NextProgressAt, c.total / 100);
  }
}

struct OffsetCase {
  std::int32_t model;
  std::int16_t extension;
  std::int16_t offset;
  INT extensionPixels;
  INT offsetPixels;
  INT positive;
};

TEST_F(BandCaptureTest, ExtensionAndOffsetAreInOutputPixelsOfTheModel) {
  // OffsetPixels holds the size and OffsetPositive the sign, with 0 counted as positive. The scale
  // depends on the model: an extension of 2 is 80 pixels for model 0 but 40 for model 24, and an
  // offset of -5 gives 10 there.
  const std::vector<OffsetCase> cases = {{0, 2, 5, 80, 5, 1},
                                         {24, 2, -5, 40, 10, 0},
                                         {26, 3, -1, 30, 4, 0},
                                         {30, 1, 0, 20, 0, 1},
                                         {31, 0, -7, 0, 7, 0}};
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.model);
    settings().SetModelIndex(c.model);
    settings().SetRastExtension(c.extension);
    settings().SetRastOffset(c.offset);
    StartPage();
    EXPECT_EQ(pdev_->ExtensionPixels, c.extensionPixels);
    EXPECT_EQ(pdev_->OffsetPixels, c.offsetPixels);
    EXPECT_EQ(pdev_->OffsetPositive, c.positive);
  }
}

// The table has 5 spare entries; bands beyond them are not stored.
TEST_F(BandCaptureTest, RowsBeyondTheTablesEndAreNotStored) {
  devmode_.dmPaperWidth = 254;  // 25.4 mm: 1000 rows
  StartPage();
  ASSERT_EQ(pdev_->RowCapacity, 1005);
  // The fourth band covers rows 768 to 1023 and fills the table after 237 of them; the fifth
  // stores nothing. BandTop still reaches 1200.
  RenderPage(32, 1200, 256);
  EXPECT_EQ(pdev_->RowCount, 1005);
  EXPECT_EQ(PageRowOf(1004), 1004);
  EXPECT_EQ(pdev_->BandTop, 1200);
}

// 600 x 400 mm at 1000 dpi: 15748 rows of 23622 pixels, about 46 MB of 1-bit rows.
TEST_F(BandCaptureTest, AWholeBedAt1000DpiFits) {
  SetLayerMode(0, LayerMode::GRADE);
  StartPage();
  const LONG width = 23622;
  const LONG rows = 15748;
  RenderPage(width, rows, 1024);
  ASSERT_EQ(pdev_->RowCount, rows);
  EXPECT_EQ(pdev_->RowBytes, 2956);
  // Rows 1023 and 1024 lie on either side of the first band border; the last row comes from a
  // final band of 388 rows.
  for (INT k : {0, 1023, 1024, 9999, rows - 1}) EXPECT_EQ(PageRowOf(k), k);
}

TEST_F(BandCaptureTest, ARowWithoutMemoryEndsItsBandOnly) {
  StartPage();
  Band(NumberedBand(32, 10, 0), 32, 10);
  // Each stored row takes one allocation, so the fourth failure hits row 13. The third band is
  // appended right after the three rows that succeeded: 10 + 3 + 10 = 23 entries, while BandTop
  // counts the full 30 rows.
  LqFailNth(LqFault::Allocation, 4);
  Band(NumberedBand(32, 10, 10), 32, 10);
  Band(NumberedBand(32, 10, 20), 32, 10);
  ASSERT_EQ(pdev_->RowCount, 23);
  EXPECT_EQ(PageRowOf(12), 12);
  EXPECT_EQ(PageRowOf(13), 20);  // the second band stopped after three rows
  EXPECT_EQ(pdev_->BandTop, 30);
}

TEST_F(BandCaptureTest, APageStartWithoutMemoryLeavesNothing) {
  // Fails the allocations one after another. Once n exceeds the number a page start makes, the
  // start succeeds and there is nothing to check.
  for (unsigned n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    LqFailNth(LqFault::Allocation, n);
    const bool started = StartCaptureStores(page());
    // Disarms a fault that was not reached, which would otherwise hit a later allocation.
    LqResetFaults();
    if (started) continue;
    EXPECT_EQ(pdev_->RowTable, nullptr);
    EXPECT_EQ(pdev_->RasterActive, 0);
    EXPECT_EQ(pdev_->Segments.head, nullptr);
    for (const PathList& list : pdev_->PathLists) EXPECT_EQ(list.head, nullptr);
  }
}

// Global because the window procedure is a plain function and cannot carry a reference to the
// test.
std::vector<std::pair<WPARAM, LPARAM>> progressCommands;

LRESULT RecordProgress(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  // Other messages, such as those sent while the window is created, are left out so that the
  // counts stay exact.
  if (message == 0x0111) progressCommands.emplace_back(wParam, lParam);
  return 0;
}

TEST_F(BandCaptureTest, StoredRowsAdvanceTheProgressBar) {
  progressCommands.clear();
  pdev_->ProgressWindow = LqCreateMessageWindow(&RecordProgress);
  ASSERT_NE(pdev_->ProgressWindow, nullptr);
  settings().SetOsMajorVersion(5);
  devmode_.dmPaperWidth = 254;  // 1000 rows: a step every 10 rows
  StartPage();
  ASSERT_EQ(pdev_->ProgressStep, 10);
  RenderPage(32, 95, 50);
  EXPECT_EQ(progressCommands.size(), 9u);  // after rows 11, 21, ..., 91
  EXPECT_EQ(progressCommands.front(), (std::pair<WPARAM, LPARAM>{1002, 0}));

  // With fewer than 95 rows in all every row is a step; a system of version 6 shows none.
  progressCommands.clear();
  devmode_.dmPaperWidth = 20;
  StartPage();
  // 2 mm is about 79 rows; with the 5 spare ones that is below 100, so the whole division gives a
  // step of 0 and each stored row sends a command.
  ASSERT_EQ(pdev_->ProgressStep, 0);
  RenderPage(32, 40, 50);
  EXPECT_EQ(progressCommands.size(), 40u);
  settings().SetOsMajorVersion(6);
  progressCommands.clear();
  StartPage();
  RenderPage(32, 40, 50);
  EXPECT_TRUE(progressCommands.empty());
  DestroyWindow(pdev_->ProgressWindow);
}

}  // namespace

// Scan engraving read back through the job decoder: the order of lines, the records of
// each line, the object header, and how the settings change them.
#include "render/raster/raster_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/fault.h"
#include "platform/window.h"
#include "raster_fixture.h"

namespace {

class RasterScanTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    settings().SetModelIndex(2);
  }
  void SetStep(int step) { settings().Layer(0).SetRStep(step); }
  // The section's words after "PW 100,1 SP 1".
  std::string Section() {
    EXPECT_EQ(GenerateRasterSection(page()), pdev_->RasterRectCount);
    const std::string words = Raster();
    const std::string head = "PW 100,1 SP 1";
    EXPECT_EQ(words.substr(0, head.size()), head);
    return words.size() > head.size() ? words.substr(head.size() + 1) : "";
  }
};

TEST_F(RasterScanTest, StepTwoBottomUpTakesRowsSixAndFour) {
  SetStep(2);
  settings().SetTopToBottom(0);
  StoreRows({"", "", "", "", "........##......", "", "..##............", "", "", ""}, 2);
  AddRect(0, 3, 16, 5);
  // Row 6 forward to the end of the pair, row 4 backward to the start; Y from row 6.
  EXPECT_EQ(Section(), "~BMN 8,15742,0,0,2,60 BML 2:CFFF BMR 2:3FFF ~END ~OV");
}

TEST_F(RasterScanTest, TopToBottomTakesRowsFourAndSix) {
  SetStep(2);
  StoreRows({"", "", "", "", "........##......", "", "..##............", "", "", ""}, 2);
  AddRect(0, 3, 16, 5);
  // The first ink is in the last byte, so the header's look at the byte after it falls
  // past the buffer and reads white: X = 8 * 1 + 8.
  EXPECT_EQ(Section(), "~BMN 16,15744,0,1,2,60 BML 1:3F BMR 2:FFCF ~END ~OV");
}

TEST_F(RasterScanTest, BlankRowsBeforeTheFirstLineBecomeOneSkip) {
  SetStep(2);
  StoreRows({"", "", "", "", "....##..........", "", "", "", "", ""}, 2);
  AddRect(0, 0, 16, 10);
  // The skip after the last line is dropped.
  EXPECT_EQ(Section(), "~BMN 8,15748,0,1,2,60 BMJ 4 BML 2:F3FF ~END ~OV");
}

const std::vector<std::string> kThreeLines = {
    "##...... ........ ........",
    "......## ##...... ........",
    "........ ........ ......##",
};

TEST_F(RasterScanTest, BidirectionalLinesAlternateAndBackwardBytesComeLastFirst) {
  SetStep(1);
  StoreRows(kThreeLines);
  AddRect(0, 0, 24, 3);
  EXPECT_EQ(Section(), "~BMN 8,15748,0,1,1,60 BML 2:3FFF BMR 2:3FFC BML 3:FFFFFC ~END ~OV");
}

TEST_F(RasterScanTest, UnidirectionalLinesReturnBetweenLines) {
  SetStep(1);
  settings().SetUnidirectional(1);
  StoreRows(kThreeLines);
  AddRect(0, 0, 24, 3);
  EXPECT_EQ(Section(), "~BMN 8,15748,0,1,1,60 BML 1:3F BMU 1 BML 2:FC3F BMU 0 BML 1:FC ~END ~OV");
}

TEST_F(RasterScanTest, UnidirectionalReturnNeverRunsForward) {
  SetStep(1);
  settings().SetUnidirectional(1);
  StoreRows({"##...... ........ ........", "........ ........ ......##"});
  AddRect(0, 0, 24, 2);
  // The next line's ink starts beyond this line's end: the head stays, and the next line
  // starts where this one ended.
  EXPECT_EQ(Section(), "~BMN 8,15748,0,1,1,60 BML 1:3F BMU 0 BML 2:FFFC ~END ~OV");
}

TEST_F(RasterScanTest, LinesBeforeABlankRowRunToTheBuffersEdge) {
  SetStep(1);
  StoreRows({"........ ##...... ........", "", "........ ........ ##......", "",
             "......## ........ ........"});
  AddRect(0, 0, 24, 5);
  EXPECT_EQ(Section(),
            "~BMN 16,15748,0,1,1,60 BML 2:3FFF BMJ 1 BMR 3:3FFFFF BMJ 1 BML 1:FC ~END ~OV");
}

struct Offset {
  INT positive;
  const char* words;
};

TEST_F(RasterScanTest, OffsetShiftsTheLinesOfOneDirection) {
  const Offset cases[] = {
      // Negative offset: forward lines 3 bits later; X less 3 * 3 / 2.
      {0, "~BMN 4,15748,0,1,1,60 BML 1:E7 BMR 1:3F BML 1:E7 ~END ~OV"},
      // Positive offset: backward lines shifted; X less 3 / 2.
      {1, "~BMN 7,15748,0,1,1,60 BML 1:3F BMR 1:E7 BML 1:3F ~END ~OV"},
  };
  SetStep(1);
  StoreRows({"##..............", "##..............", "##.............."});
  AddRect(0, 0, 16, 3);
  pdev_->OffsetPixels = 3;
  for (const Offset& c : cases) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    pdev_->OffsetPositive = c.positive;
    EXPECT_EQ(Section(), c.words) << "OffsetPositive " << c.positive;
  }
}

TEST_F(RasterScanTest, HeaderBytesFieldByField) {
  SetStep(3);
  settings().Layer(0).SetRSpeed(0x1234);
  settings().SetCoefficientX("1.50");
  settings().SetCoefficientY("0.50");
  std::string row(128, '.');
  row[110] = '#';  // object pixel 10
  StoreRows({row, "", "", row}, 3);
  AddRect(100, 3, 16, 1);
  pdev_->ExtensionPixels = 8;
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  settings().SetMirror(1);
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  std::vector<std::vector<std::uint8_t>> headers;
  for (const JobItem& item : Items(JobFileKind::Data)) {
    if (item.kind == JobItemKind::RasterHeader) headers.push_back(item.data);
  }
  ASSERT_EQ(headers.size(), 2u);
  // The ink sits in byte m = 2 of the line (one byte of run-up), the byte after it is white:
  // X = (100 + 16 + 8) * 1.5 - 2 * 8 = 170; Y = 15748 - 3 * 0.5 = 15746.
  // Mirrored the ink moves to byte 1: X = 23622 - (100 + 15 - 8 - 8) * 1.5 - 16 = 23457.
  const std::vector<std::uint8_t> plain = {170,  0,    0x82, 0x3D, 0, 0, 1, 0, 3, 0,
                                           0x34, 0x12, 0,    0,    0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> mirrored = plain;
  mirrored[0] = 23457 & 0xFF;
  mirrored[1] = 23457 >> 8;
  EXPECT_EQ(headers[0], plain);
  EXPECT_EQ(headers[1], mirrored);
}

std::string Flipped(const std::string& row, std::size_t x, std::size_t w) {
  std::string out = row;
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(x),
               out.begin() + static_cast<std::ptrdiff_t>(x + w));
  return out;
}

std::vector<std::string> RandomRows(std::mt19937& rng, int count, int pixels) {
  std::vector<std::string> rows;
  for (int r = 0; r < count; ++r) {
    std::string row(static_cast<std::size_t>(pixels), '.');
    if (rng() % 4 != 0) {
      const int a = static_cast<int>(rng() % static_cast<unsigned>(pixels));
      const int b = static_cast<int>(rng() % static_cast<unsigned>(pixels));
      for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
        if (rng() % 3 != 0) row[static_cast<std::size_t>(i)] = '#';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// The words without the header's X.
std::string WithoutX(std::vector<JobItem> items) {
  for (JobItem& item : items) {
    if (item.kind == JobItemKind::RasterHeader) item.args[kRasterX] = 0;
  }
  return RasterWords(items);
}

TEST_F(RasterScanTest, MirrorGivesTheRecordsOfTheFlippedObject) {
  std::mt19937 rng(3);
  SetStep(1);
  pdev_->ExtensionPixels = 16;
  pdev_->OffsetPixels = 5;
  for (int round = 0; round < 12; ++round) {
    const std::vector<std::string> rows = RandomRows(rng, 9, 40);
    std::vector<std::string> flipped;
    for (const std::string& row : rows) flipped.push_back(Flipped(row, 3, 29));
    settings().SetUnidirectional(round % 3 == 0 ? 1 : 0);
    pdev_->OffsetPositive = round % 2;

    ASSERT_TRUE(CreateJobFiles(pdev_));
    pdev_->RowTable = nullptr;
    pdev_->RasterRectCount = 0;
    pdev_->RasterRects = nullptr;
    StoreRows(rows);
    AddRect(3, 0, 29, 9);
    settings().SetMirror(1);
    ASSERT_NE(GenerateRasterSection(page()), -1);
    const std::string mirrored = WithoutX(Items(JobFileKind::Data));

    ASSERT_TRUE(CreateJobFiles(pdev_));
    StoreRows(flipped);
    settings().SetMirror(0);
    ASSERT_NE(GenerateRasterSection(page()), -1);
    EXPECT_EQ(mirrored, WithoutX(Items(JobFileKind::Data))) << "round " << round;
  }
}

TEST_F(RasterScanTest, OutsideTheStoredRowsEverythingIsWhite) {
  SetStep(2);
  pdev_->NativeResolution = 0;
  // 8 page pixels doubled: 16 stored pixels, then padding bits that are 0.
  StoreRows({"################", "", "-", "", "-"}, 2);
  AddRect(2, 0, 10, 5);
  // Output columns 4 to 23: pixels 16 to 23 lie past the row and read white. Rows 2 and 4
  // have no bits, rows 6 and 8 lie beyond the table: the first line runs to the end.
  EXPECT_EQ(Section(), "~BMN 4,31496,0,1,2,60 BML 3:000FFF ~END ~OV");
}

TEST_F(RasterScanTest, AnObjectWithoutInkIsLeftOut) {
  SetStep(1);
  StoreRows({"........", "........", "#.......", "-"});
  AddRect(0, 0, 8, 2);
  AddRect(0, 2, 8, 2);
  AddRect(0, 4, 8, 0);  // no rows at all
  EXPECT_EQ(Section(), "~BMN 8,15746,0,1,1,60 BML 1:7F ~END ~OV");
}

TEST_F(RasterScanTest, LongBlankStretchesAreSkippedInFullRecords) {
  SetStep(1);
  StoreBlankTable(70000, 8);
  SetRow(0, "#.......");
  SetRow(69999, "#.......");
  AddRect(0, 0, 8, 70000);
  const std::string words = Section();
  EXPECT_EQ(words.substr(words.find(" BML")), " BML 1:7F BMJ 65535 BMJ 4463 BMR 1:7F ~END ~OV");
}

// A pending skip is written only before a line with ink: however long the blank stretch
// after the last line, the object ends there.
TEST_F(RasterScanTest, BlankRowsAfterTheLastLineWriteNoSkip) {
  SetStep(1);
  for (INT blank : {1, 65534, 65535, 65536, 70000, 2 * 65535 + 1}) {
    SCOPED_TRACE(blank);
    ASSERT_TRUE(CreateJobFiles(pdev_));
    pdev_->RasterRectCount = 0;
    StoreBlankTable(blank + 1, 8);
    SetRow(0, "#.......");
    AddRect(0, 0, 8, blank + 1);
    const std::string words = Section();
    EXPECT_EQ(words.substr(words.find(" BML")), " BML 1:7F ~END ~OV");
  }
}

// A stored step below 1 makes the lines one row apart, and the header says so.
TEST_F(RasterScanTest, AStepBelowOneIsOneInTheLinesAndInTheHeader) {
  const std::vector<std::string> rows = {"#.......", "........", ".#......", "..#....."};
  SetStep(1);
  StoreRows(rows);
  AddRect(0, 0, 8, 4);
  const std::string one = Section();
  EXPECT_NE(one.find(",0,1,1,60 "), std::string::npos) << one;
  for (INT step : {0, -1, -3}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(CreateJobFiles(pdev_));
    SetStep(step);
    StoreRows(rows);
    EXPECT_EQ(Section(), one);
  }
}

struct Rotary {
  INT negative;
  const char* lines;
};

TEST_F(RasterScanTest, RotaryResamplesRowsAndNegativeInvertsEachOnce) {
  // R = 51.87 / 20 = 2.5935: four rows give ten lines, rows 0, 0, 0, 1, 1, 1, 2, 2, 3, 3.
  const Rotary cases[] = {
      {0,
       "BML 1:7F BMR 1:7F BML 1:7F BMR 1:BF BML 1:BF BMR 1:BF BML 1:DF BMR 1:DF BML 1:EF BMR 1:EF"},
      {1,
       "BML 1:80 BMR 1:80 BML 1:80 BMR 1:40 BML 1:40 BMR 1:40 BML 1:20 BMR 1:20 BML 1:10 BMR 1:10"},
  };
  SetStep(1);
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter("20.00");
  for (const Rotary& c : cases) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    StoreRows({"#.......", ".#......", "..#.....", "...#...."});
    pdev_->RasterRectCount = 0;
    pdev_->RasterRects = nullptr;
    AddRect(0, 0, 8, 4);
    settings().SetNegative(c.negative);
    ASSERT_EQ(GenerateRotaryRasterSection(page()), 1);
    // Y = 15748 * 2.5935.
    EXPECT_EQ(Raster(),
              std::string("PW 100,1 SP 1 ~BMN 8,40842,0,1,1,60 ") + c.lines + " ~END ~OV");
    if (c.negative != 0) {
      EXPECT_EQ(RowText(1).substr(0, 8), "#.######");
    }
  }
}

TEST_F(RasterScanTest, NegativeEngravesTheInvertedRowsAndLeavesThemInverted) {
  SetStep(1);
  StoreRows({"######## ######## ..######", "######## ######## ########"});
  settings().SetNegative(1);
  AddRect(0, 0, 24, 2);
  // Row 1 turns white inside the object and is skipped; the header sees row 0 inverted.
  EXPECT_EQ(Section(), "~BMN 24,15748,0,1,1,60 BML 1:3F ~END ~OV");
  EXPECT_EQ(RowText(0).substr(0, 24), "................##......");
  EXPECT_EQ(RowText(1).substr(0, 24), "........................");
}

LRESULT RecordProgress(HWND, UINT message, WPARAM wParam, LPARAM lParam);
std::vector<std::pair<WPARAM, LPARAM>> gProgress;

LRESULT RecordProgress(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x0111) gProgress.emplace_back(wParam, lParam);
  return 0;
}

TEST_F(RasterScanTest, ProgressRestartsAndStepsEveryLineOnVersionFive) {
  SetStep(1);
  StoreRows({"#.......", "#.......", "#......."});
  AddRect(0, 0, 8, 3);
  gProgress.clear();
  pdev_->ProgressWindow = LqCreateMessageWindow(RecordProgress);
  ASSERT_NE(pdev_->ProgressWindow, nullptr);
  settings().SetOsMajorVersion(5);
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {
      {1001, 0}, {1002, -1}, {1002, 0}, {1002, 0}, {1002, 0}};
  EXPECT_EQ(gProgress, expected);
  settings().SetOsMajorVersion(6);
  gProgress.clear();
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  EXPECT_TRUE(gProgress.empty());
  DestroyWindow(pdev_->ProgressWindow);
  pdev_->ProgressWindow = nullptr;
}

TEST_F(RasterScanTest, EveryFailedWriteFailsTheSection) {
  SetStep(1);
  StoreRows(kThreeLines);
  AddRect(0, 0, 24, 3);
  ASSERT_TRUE(CreateJobFiles(pdev_));
  LqResetFaults();
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  const unsigned calls = LqFaultCount(LqFault::FileWrite);
  ASSERT_GT(calls, 0u);
  for (unsigned n = 1; n <= calls; ++n) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    LqResetFaults();
    LqFailNth(LqFault::FileWrite, n);
    EXPECT_EQ(GenerateRasterSection(page()), -1) << "write " << n;
    LqResetFaults();
  }
}

// The line buffers and the header's buffer are needed; the block's output buffer is not:
// without it the same bytes go out in smaller writes.
TEST_F(RasterScanTest, EveryFailedAllocationFailsTheSectionOrChangesNothing) {
  SetStep(1);
  StoreRows(kThreeLines);
  AddRect(0, 0, 24, 3);
  ASSERT_TRUE(CreateJobFiles(pdev_));
  LqResetFaults();
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  const std::string written = Raster();
  const unsigned calls = LqFaultCount(LqFault::Allocation);
  ASSERT_GT(calls, 0u);
  unsigned failed = 0;
  for (unsigned n = 1; n <= calls; ++n) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    LqResetFaults();
    LqFailNth(LqFault::Allocation, n);
    const int result = GenerateRasterSection(page());
    LqResetFaults();
    if (result == -1) {
      ++failed;
    } else {
      EXPECT_EQ(result, 1) << "allocation " << n;
      EXPECT_EQ(Raster(), written) << "allocation " << n;
    }
  }
  EXPECT_EQ(failed, calls - 1);
}

// A block several output buffers long: rows with ink in their first and last pixel, so
// every line is the whole row, forward as stored and backward byte by byte reversed.
class LongBlockTest : public RasterScanTest {
 protected:
  static constexpr int kPixels = 8000;
  static constexpr int kRows = 600;
  static_assert(std::int64_t{kPixels} / 8 * kRows > 2 * RasterBlockOutput::kBufferBytes);

  void SetUp() override {
    RasterScanTest::SetUp();
    SetStep(1);
    std::mt19937 rng(11);
    std::vector<std::string> rows;
    for (int r = 0; r < kRows; ++r) {
      std::string row(kPixels, '.');
      for (char& c : row) c = rng() % 2 == 0 ? '#' : '.';
      row.front() = '#';
      row.back() = '#';
      rows.push_back(row);
    }
    StoreRows(rows);
    AddRect(0, 0, kPixels, kRows);
  }
};

TEST_F(LongBlockTest, LinesCarryTheirRowsAcrossTheBuffersFlushes) {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  const std::size_t bytes = kPixels / 8;
  int line = 0;
  for (const JobItem& item : Items(JobFileKind::Data)) {
    if (item.kind != JobItemKind::RasterRecord) continue;
    ASSERT_LT(line, kRows);
    const BYTE* row = pdev_->RowTable[line].bits;
    std::vector<std::uint8_t> expected(row, row + bytes);
    if (line % 2 == 1) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(item.mnemonic, line % 2 == 0 ? "BML" : "BMR") << "line " << line;
    EXPECT_EQ(item.data, expected) << "line " << line;
    ++line;
  }
  EXPECT_EQ(line, kRows);
}

TEST_F(LongBlockTest, EveryFailedWriteFailsTheSection) {
  ASSERT_TRUE(CreateJobFiles(pdev_));
  LqResetFaults();
  ASSERT_EQ(GenerateRasterSection(page()), 1);
  const unsigned calls = LqFaultCount(LqFault::FileWrite);
  // "PW", "BMN", the header, at least three flushes of lines and the end.
  ASSERT_GE(calls, 7u);
  for (unsigned n = 1; n <= calls; ++n) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    LqResetFaults();
    LqFailNth(LqFault::FileWrite, n);
    EXPECT_EQ(GenerateRasterSection(page()), -1) << "write " << n;
    LqResetFaults();
  }
}

}  // namespace

// The grade section read back through the job decoder: runs of equal level, the direction
// of each line, mirror, Negative and failures.
#include <gtest/gtest.h>

#include "platform/fault.h"
#include "raster_fixture.h"
#include "render/raster/grade.h"

namespace {

class GradeSectionTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    settings().SetGradeLevel(2);
    settings().SetGradeGradient(2);
    settings().SetGradeTopDepth(20);
    settings().Layer(0).SetGPower(100);
    settings().Layer(0).SetGStep(1);
  }
  std::string Section() {
    EXPECT_EQ(GenerateGradeSection(page()), pdev_->RasterRectCount);
    return Decoded(JobFileKind::Data);
  }
  // A 7 x 7 square of ink at columns 21 to 27, inside an object from column 20 to 29.
  void StoreSquare() {
    std::vector<std::string> rows(7, std::string(20, '.') + ".#######..");
    StoreRows(rows);
    AddRect(20, 0, 10, 7);
  }
};

struct Square {
  INT mirror;
  const char* words;
};

TEST_F(GradeSectionTest, RunsEndWithOneCommandAtTheirLastPixel) {
  // Level 1 reaches two pixels in from the edge (power 20), the middle is level 0 (100).
  // Lines 0, 3 and 6; the middle one runs right to left.
  const Square cases[] = {
      {0,
       "~SCU ~VS 40 ~PU 20,15748 ~PP 27,15748,20 "
       "~PU 28,15745 ~PP 25,15745,20 ~PP 24,15745,100 ~PP 21,15745,20 "
       "~PU 20,15742 ~PP 27,15742,20 ~OV"},
      {1,
       "~SCU ~VS 40 ~PU 23602,15748 ~PP 23595,15748,20 "
       "~PU 23594,15745 ~PP 23597,15745,20 ~PP 23598,15745,100 ~PP 23601,15745,20 "
       "~PU 23602,15742 ~PP 23595,15742,20 ~OV"},
  };
  settings().Layer(0).SetGStep(3);
  StoreSquare();
  for (const Square& c : cases) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    settings().SetMirror(c.mirror);
    EXPECT_EQ(Section(), c.words) << "mirror " << c.mirror;
  }
}

TEST_F(GradeSectionTest, ABlankLineStillTurnsTheDirection) {
  StoreRows({"....#.", "", "....#."});
  AddRect(4, 0, 2, 3);
  const std::string expected =
      "~SCU ~VS 40 ~PU 4,15748 ~PP 4,15748,20 ~PU 4,15746 ~PP 4,15746,20 ~OV";
  EXPECT_EQ(Section(), expected);
  // A level count below 2 in the record counts as 2.
  ASSERT_TRUE(CreateJobFiles(pdev_));
  settings().SetGradeLevel(0);
  EXPECT_EQ(Section(), expected);
}

TEST_F(GradeSectionTest, TheFirstLineMovesDownToAMultipleOfTheStep) {
  settings().Layer(0).SetGStep(2);
  StoreRows({"", "###", "###", "###", "###"});
  AddRect(0, 1, 3, 4);
  // Rows 2 and 4; every pixel is within two of an edge.
  EXPECT_EQ(Section(), "~SCU ~VS 40 ~PU 0,15746 ~PP 2,15746,20 ~PU 2,15744 ~PP 0,15744,20 ~OV");
}

TEST_F(GradeSectionTest, NegativeEngravesTheWhite) {
  settings().SetNegative(1);
  StoreRows({"#..#"});
  AddRect(0, 0, 4, 1);
  // The line starts white: its first command moves to the pixel before the ink.
  EXPECT_EQ(Section(), "~SCU ~VS 40 ~PU 0,15748 ~PP 2,15748,20 ~OV");
  EXPECT_EQ(RowText(0).substr(0, 4), ".##.");
}

TEST_F(GradeSectionTest, FailuresEndTheSectionWithItsClosingCommand) {
  StoreSquare();
  for (const LqFault fault : {LqFault::FileWrite, LqFault::Allocation}) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    LqResetFaults();
    ASSERT_EQ(GenerateGradeSection(page()), 1);
    const unsigned calls = LqFaultCount(fault);
    for (unsigned n = 1; n <= calls; ++n) {
      ASSERT_TRUE(CreateJobFiles(pdev_));
      LqResetFaults();
      LqFailNth(fault, n);
      EXPECT_EQ(GenerateGradeSection(page()), -1) << "call " << n;
      LqResetFaults();
      const std::string words = Decoded(JobFileKind::Data);
      // The write that failed may have been "OV;" itself (or the opening command).
      if (fault == LqFault::Allocation || (n > 1 && n < calls)) {
        EXPECT_EQ(words.substr(words.size() - 3), "~OV") << "call " << n;
      }
    }
  }
}

}  // namespace

/*
 * Runs small jobs, built byte by byte, through the decoder and the renderer and checks the picture
 * that comes out. Render fixes the scale and the origin so that a pixel can be named by its
 * machine position, and MarksOf turns the picture into a map of its inked pixels, so a comparison
 * also catches ink where none belongs. Tests that check scaling, the default framing or a given
 * work area call RenderJobPreview directly, because Render would override the very options they
 * are about. The expected pixels are worked out by hand from the job text.
 */
#include "preview/job_preview.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "job_bytes.h"

// Stands outside the unnamed namespace so that GoogleTest finds it by argument-dependent lookup on
// Rgb. Without it, a failed comparison would show a colour as raw bytes. The int{} makes a channel
// print as a number, not as a character.
void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "rgb(" << int{colour.r} << "," << int{colour.g} << "," << int{colour.b} << ")";
}

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// One pixel per coarse unit of model 0, from the origin.
JobPreview Render(const Bytes& bytes, PreviewOptions options = {}) {
  // A scale of 0 means the test gave none. One that sets its own, such as 8000 for fine steps,
  // keeps it.
  if (options.pixelsPerInch == 0) options.pixelsPerInch = options.units.coarsePerInch;
  // With the origin's cell in the picture, column x is machine position x at this scale. Cropped
  // to the job, the marks would shift by the job's lower left corner.
  options.fromOrigin = true;
  return RenderJobPreview(Decode(bytes), options);
}

using Marks = std::map<std::pair<std::int64_t, std::int64_t>, Rgb>;

// Every pixel that is not white, by machine position (x, y upwards from the picture's
// bottom-left corner, which is the origin for the jobs here).
Marks MarksOf(const JobPreview& preview) {
  Marks marks;
  const PreviewImage& image = preview.image;
  for (std::int64_t row = 0; row < image.Height(); ++row) {
    for (std::int64_t x = 0; x < image.Width(); ++x) {
      // Row 0 is the top of the picture, so the row is turned over: in a picture 23 high, row 0
      // becomes y = 22 and row 22 becomes y = 0.
      if (image.At(x, row) != kWhite) marks[{x, image.Height() - 1 - row}] = image.At(x, row);
    }
  }
  return marks;
}

TEST(JobPreviewTest, SquareCutInPenTwoIsRedWhereItLies) {
  const JobPreview preview =
      Render(Scrambled("CUT;CNP;CA1500;CMV5;PZ2;VS200;PW80,2;SP2;PU10,12;PD20,12;PD20,22;"
                       "PD10,22;PD10,12;OV;"));
  ASSERT_TRUE(preview.ok()) << preview.error;
  // From the origin to the square's far corner, y upwards.
  EXPECT_EQ(preview.image.Width(), 21);
  EXPECT_EQ(preview.image.Height(), 23);
  Marks expected;
  // Both ends of a side are inked, hence <= 10. The corners are set twice, which a map takes
  // without harm.
  for (std::int64_t i = 0; i <= 10; ++i) {
    expected[{10 + i, 12}] = kRed;
    expected[{10 + i, 22}] = kRed;
    expected[{10, 12 + i}] = kRed;
    expected[{20, 12 + i}] = kRed;
  }
  EXPECT_EQ(MarksOf(preview), expected);
  // One cut for each of the four PD moves, and one travel for the PU that leads to the first
  // corner.
  EXPECT_EQ(preview.summary.cuts, 4u);
  EXPECT_EQ(preview.summary.travels, 1u);
}

TEST(JobPreviewTest, PensHaveTheLayerColours) {
  const Rgb expected[] = {{0, 0, 0},     {255, 0, 0},   {0, 160, 0},  {0, 0, 255},
                          {230, 200, 0}, {255, 0, 255}, {0, 200, 220}};
  for (std::int32_t pen = 1; pen <= 7; ++pen) {
    const JobPreview preview = Render(Scrambled("SP" + std::to_string(pen) + ";PU3,3;PD3,4;"));
    ASSERT_TRUE(preview.ok());
    // The cut reaches y = 4, so the picture is 5 high and the cut's first cell (3, 3) is in row 5
    // - 1 - 3 = 1.
    EXPECT_EQ(preview.image.At(3, 1), expected[pen - 1]) << "pen " << pen;
  }
  // Pens on either side of 1 to 7 fall back to black.
  EXPECT_EQ(PenColour(0), kBlack);
  EXPECT_EQ(PenColour(8), kBlack);
}

struct RelativeCase {
  std::int32_t model;
  std::int32_t resolution;
  std::int32_t fine;  // steps per coarse unit
  friend void PrintTo(const RelativeCase& c, std::ostream* os) {
    *os << "model " << c.model << " at " << c.resolution << " dpi";
  }
};

class RelativeMoveTest : public ::testing::TestWithParam<RelativeCase> {};

// Draws the same path twice, once with PU and PD in coarse units and once with DU and DD in fine
// steps, and expects equal pictures. Travel is shown so that a wrong DU is seen as well as a wrong
// DD.
TEST_P(RelativeMoveTest, LandsWhereTheAbsoluteMoveWould) {
  const RelativeCase c = GetParam();
  PreviewOptions options;
  options.units = *MachineUnitsForModel(c.model, c.resolution);
  // The relative distances below are multiplied by c.fine, so a mismatch with the unit table would
  // make the comparison meaningless.
  ASSERT_EQ(options.units.finePerCoarse, c.fine);
  options.showTravel = true;
  // Turns a coarse distance into the fine steps that DU and DD count: 5 units at 8 steps each
  // become "40".
  const auto d = [&](int coarse) { return std::to_string(coarse * c.fine); };
  const Bytes absolute = Scrambled("PU5,5;SP4;PU10,10;PD30,10;PD30,25;PD10,10;PU40,2;PD41,3;");
  const Bytes relative = Scrambled("PU5,5;SP4;DU" + d(5) + "," + d(5) + ";DD" + d(20) + ",0;DD0," +
                                   d(15) + ";DD-" + d(20) + ",-" + d(15) + ";DU" + d(30) + ",-" +
                                   d(8) + ";DD" + d(1) + "," + d(1) + ";");
  const JobPreview a = Render(absolute, options);
  const JobPreview r = Render(relative, options);
  ASSERT_TRUE(a.ok() && r.ok()) << a.error << r.error;
  EXPECT_EQ(MarksOf(r), MarksOf(a));
  // The rightmost cell is x = 41, reached by PD41,3 or by 5 + 5 + 20 - 20 + 30 + 1 units of
  // relative moves.
  EXPECT_EQ(r.image.Width(), 42);
  EXPECT_EQ(MarksOf(a).at({20, 10}), (Rgb{0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Models, RelativeMoveTest,
                         ::testing::Values(RelativeCase{0, 500, 1}, RelativeCase{4, 4000, 4},
                                           RelativeCase{14, 1000, 8}, RelativeCase{26, 250, 8}));

TEST(JobPreviewTest, RelativeMovesBetweenCoarseUnitsShowAtFineResolution) {
  // Model 14 at 8 fine steps per unit, drawn at one pixel per fine step.
  PreviewOptions options;
  options.units = *MachineUnitsForModel(14);
  options.pixelsPerInch = 8000;
  const JobPreview preview = Render(Scrambled("PU1,1;DU3,0;DD0,2;"), options);
  ASSERT_TRUE(preview.ok());
  // PU1,1 is fine position (8, 8). DU3,0 goes on to (11, 8) with the laser off, and DD0,2 cuts
  // from there up to (11, 10), both ends included.
  EXPECT_EQ(MarksOf(preview), (Marks{{{11, 8}, kBlack}, {{11, 9}, kBlack}, {{11, 10}, kBlack}}));
}

// The rows that follow from a header at row 10 with a step of 1. Each line moves the head one row
// on, and the skip adds 2 more.
struct RasterCase {
  bool topToBottom;
  std::int64_t second;  // row of the backward line
  std::int64_t third;   // row of the line after a skip of 2
  friend void PrintTo(const RasterCase& c, std::ostream* os) {
    *os << (c.topToBottom ? "top to bottom" : "bottom to top");
  }
};

class RasterRowsTest : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterRowsTest, RowsStartAtTheHeaderAndBackwardLinesRunBack) {
  const RasterCase c = GetParam();
  // The same two-byte line buffer forward and then backward: the backward record holds it
  // last byte first, each byte in its own bit order, so its ink lands beside the forward
  // line's, one row on. After a skip of 2 rows the head is back at the start.
  const JobPreview preview =
      Render(Plain("PW50,1;SP1;") + RasterStart(4, 10, c.topToBottom, 1) + Line('L', {0xFF, 0x0F}) +
             Line('R', {0x0F, 0xFF}) + Count('J', 2) + Line('L', {0x7F}) + Scrambled("END;OV;"));
  ASSERT_TRUE(preview.ok()) << preview.error;
  Marks expected;
  // The header starts at x = 4 and a clear bit fires, highest bit first. 0xFF leaves columns 4 to
  // 11 blank, and the clear upper half of 0x0F inks 12 to 15.
  for (std::int64_t x = 12; x < 16; ++x) {
    expected[{x, 10}] = kBlack;
    expected[{x, c.second}] = kBlack;
  }
  // 0x7F has only its highest bit clear, so a single pixel is burnt, at the header's own column.
  expected[{4, c.third}] = kBlack;
  EXPECT_EQ(MarksOf(preview), expected);
  EXPECT_EQ(preview.summary.rasterLines, 3u);
}

// Downwards the lines are at 10 and 9, the head goes on to 8 and the skip takes it to 6. Upwards
// it is 10, 11, then 12 and 14.
INSTANTIATE_TEST_SUITE_P(Directions, RasterRowsTest,
                         ::testing::Values(RasterCase{true, 9, 6}, RasterCase{false, 11, 14}));

TEST(JobPreviewTest, UnidirectionalReturnBringsTheHeadBack) {
  const JobPreview preview = Render(RasterStart(0, 3, true, 2) + Line('L', {0x7F, 0xFE}) +
                                    Count('U', 2) + Line('L', {0xFE}) + Scrambled("END;OV;"));
  ASSERT_TRUE(preview.ok());
  // 0x7F and 0xFE ink the first and the last of 16 columns. The return by 2 bytes takes the head
  // back over those 16, so the next 0xFE inks column 7. The header's step of 2 puts that line at
  // row 3 - 2 = 1.
  EXPECT_EQ(MarksOf(preview), (Marks{{{0, 3}, kBlack}, {{15, 3}, kBlack}, {{7, 1}, kBlack}}));
}

TEST(JobPreviewTest, GradeRunsTakeTheGreyOfTheirPower) {
  const JobPreview preview =
      Render(Scrambled("SCU;VS40;PU9,5;PP14,5,100;PP19,5,20;PU30,5;PU25,4;PP20,4,50;OV;"));
  ASSERT_TRUE(preview.ok()) << preview.error;
  // Power 20 takes 51 of 255 off white and leaves 204. Power 50 takes 127, rounded down from
  // 127.5, and leaves 128.
  const Rgb grey20{204, 204, 204};
  const Rgb grey50{128, 128, 128};
  Marks expected;
  // A run leaves out the pixel it starts from and includes the one it ends on: from 9 to 14 it
  // burns 10 to 14. That way the next run, from 14 to 19, does not burn 14 again.
  for (std::int64_t x = 10; x <= 14; ++x) expected[{x, 5}] = kBlack;
  for (std::int64_t x = 15; x <= 19; ++x) expected[{x, 5}] = grey20;
  // The same holds leftwards: from 25 to 20 the run burns 24 down to 20.
  for (std::int64_t x = 20; x <= 24; ++x) expected[{x, 4}] = grey50;
  EXPECT_EQ(MarksOf(preview), expected);
  EXPECT_EQ(preview.summary.gradeMoves, 3u);
}

TEST(JobPreviewTest, GreyFollowsPower) {
  // Powers outside 0 to 100 are clamped. The drop from white is rounded down: power 1 gives 255 -
  // 2 = 253 and power 99 gives 255 - 252 = 3.
  const std::pair<std::int32_t, std::uint8_t> cases[] = {{-5, 255}, {0, 255}, {1, 253}, {20, 204},
                                                         {50, 128}, {99, 3},  {100, 0}, {250, 0}};
  for (const auto& [power, grey] : cases) EXPECT_EQ(GreyOfPower(power), grey) << power;
}

TEST(JobPreviewTest, GradePixelsFollowTheModelsPixel) {
  // Model 24 at 500 dpi: a grade pixel is a coarse unit of 8 fine steps, as is "PU".
  PreviewOptions options;
  options.units = *MachineUnitsForModel(24, 500);
  const JobPreview preview =
      Render(Scrambled("SCU;VS40;PU1,2;PP3,2,100;OV;SP2;PU2,0;PD2,1;"), options);
  ASSERT_TRUE(preview.ok());
  // PP from 1 to 3 burns pixels 2 and 3, each a full coarse unit wide. If a grade pixel were one
  // fine step, the run would end an eighth of the way along.
  EXPECT_EQ(MarksOf(preview),
            (Marks{{{2, 2}, kBlack}, {{3, 2}, kBlack}, {{2, 0}, kRed}, {{2, 1}, kRed}}));
}

TEST(JobPreviewTest, CutsStayOnTopOfEngravingAndTravelUnderEverything) {
  PreviewOptions options;
  options.showTravel = true;
  const JobPreview preview =
      Render(Scrambled("SP2;PU0,1;PD7,1;PU7,0;") + RasterStart(0, 1, true, 1) + Line('L', {0x00}) +
                 Scrambled("END;OV;"),
             options);
  ASSERT_TRUE(preview.ok());
  Marks expected;
  // The raster byte 0x00 burns the same eight pixels of row 1 after the cut, and they must stay
  // pure red. The travel moves also touch that row, at (0, 1) and (7, 1).
  for (std::int64_t x = 0; x < 8; ++x) expected[{x, 1}] = kRed;
  // The first travel starts at (0, 0) and the second ends at (7, 0). Nothing is burnt there, so
  // their marks stay visible.
  expected[{0, 0}] = kTravelColour;
  expected[{7, 0}] = kTravelColour;
  EXPECT_EQ(MarksOf(preview), expected);
}

TEST(JobPreviewTest, TravelIsDrawnOnlyWhenAskedFor) {
  const Bytes job = Scrambled("PU4,0;PD4,2;");
  EXPECT_EQ(MarksOf(Render(job)), (Marks{{{4, 0}, kBlack}, {{4, 1}, kBlack}, {{4, 2}, kBlack}}));
  PreviewOptions options;
  options.showTravel = true;
  const Marks marks = MarksOf(Render(job, options));
  EXPECT_EQ(marks.at({0, 0}), kTravelColour);
  EXPECT_EQ(marks.at({3, 0}), kTravelColour);
  // The travel ends on the cell where the cut begins, and the cut wins.
  EXPECT_EQ(marks.at({4, 0}), kBlack);
}

TEST(JobPreviewTest, GoingHomeIsNoPartOfThePicture) {
  const JobPreview preview = Render(Scrambled("PU4,4;PD6,4;PU65535,65535;DD2,0;"));
  ASSERT_TRUE(preview.ok());
  // The cut DD2,0 would stretch the picture to beyond column 65535 if it started from the home
  // move's coordinates. It starts at (0, 0), so the cut up to x = 6 sets the width.
  EXPECT_EQ(preview.image.Width(), 7);
  EXPECT_EQ(preview.summary.homes, 1u);
  // The relative move after it starts from the origin.
  EXPECT_EQ(MarksOf(preview).count({0, 0}), 1u);
  EXPECT_EQ(MarksOf(preview).count({2, 0}), 1u);
}

TEST(JobPreviewTest, DefaultScaleFitsTheLongestSideAndNeverExceedsOnePixelPerUnit) {
  const JobPreview bed = RenderJobPreview(Decode(Scrambled("PU0,0;PD23999,11999;")), {});
  ASSERT_TRUE(bed.ok());
  EXPECT_EQ(bed.image.Width(), 2000);
  EXPECT_EQ(bed.image.Height(), 1000);
  // 24000 units are 24 inches at 1000 units an inch, and they are fitted into 2000 pixels.
  EXPECT_DOUBLE_EQ(bed.pixelsPerInch, 2000.0 / 24);
  EXPECT_EQ(bed.image.At(0, 999), kBlack);
  EXPECT_EQ(bed.image.At(1999, 0), kBlack);

  const JobPreview small = RenderJobPreview(Decode(Scrambled("PU0,0;PD99,49;")), {});
  ASSERT_TRUE(small.ok());
  // Fitting 100 units into 2000 pixels would enlarge them 20 times. The limit of one pixel per
  // unit keeps the width at 100.
  EXPECT_EQ(small.image.Width(), 100);
  EXPECT_EQ(small.image.Height(), 50);
}

TEST(JobPreviewTest, ByDefaultThePictureIsTheJobAloneAndWithTheBedItIsFromTheOrigin) {
  PreviewOptions options;
  options.pixelsPerInch = 1000;
  const DecodedJob job = Decode(Scrambled("SP2;PU100,200;PD109,204;"));
  const JobPreview alone = RenderJobPreview(job, options);
  ASSERT_TRUE(alone.ok()) << alone.error;
  EXPECT_EQ(alone.image.Width(), 10);
  EXPECT_EQ(alone.image.Height(), 5);
  // The lower left corner of the cropped picture is the job's own start, (100, 200).
  EXPECT_EQ(alone.image.At(0, 4), kRed);
  EXPECT_EQ(alone.image.At(9, 0), kRed);

  options.fromOrigin = true;
  const JobPreview bed = RenderJobPreview(job, options);
  ASSERT_TRUE(bed.ok()) << bed.error;
  EXPECT_EQ(bed.image.Width(), 110);
  EXPECT_EQ(bed.image.Height(), 205);
  // The same start again, now at its place on the bed: row 205 - 1 - 200 = 4.
  EXPECT_EQ(bed.image.At(100, 4), kRed);
}

TEST(JobPreviewTest, EngravingFinerThanThePixelsShowsAsTheShareItBurns) {
  // Every other cell of two rows fired: half of each 2 x 2 block.
  const Bytes checker = RasterStart(0, 1, true, 1) + Line('L', {0xAA}) + Count('U', 1) +
                        Line('L', {0xAA}) + Scrambled("END;OV;");
  PreviewOptions options;
  options.pixelsPerInch = 500;
  const JobPreview half = Render(checker, options);
  ASSERT_TRUE(half.ok()) << half.error;
  // At 500 pixels an inch a pixel covers two cells each way, so 8 columns and 2 rows shrink to 4 x
  // 1.
  ASSERT_EQ(half.image.Width(), 4);
  ASSERT_EQ(half.image.Height(), 1);
  for (std::int64_t x = 0; x < 4; ++x) EXPECT_EQ(half.image.At(x, 0), (Rgb{128, 128, 128})) << x;

  // The same place burnt twice is darker; black stays black.
  const JobPreview twice =
      Render(Scrambled("SCU;VS40;PU0,0;PP3,0,50;PU4,0;PP0,0,50;PU4,1;PP0,1,100;PP4,1,100;OV;"));
  ASSERT_TRUE(twice.ok()) << twice.error;
  // Row 1 is y = 0, passed over twice at power 50. Each pass adds a darkness of 127 out of 255, so
  // 254 in total leaves a grey of 1.
  EXPECT_EQ(twice.image.At(2, 1), (Rgb{1, 1, 1}));
  // Two passes at full power add up to more than black and are capped there.
  EXPECT_EQ(twice.image.At(2, 0), kBlack);
}

TEST(JobPreviewTest, AJobThatDrawsNothingHasNoPictureUnlessTheAreaIsGiven) {
  const DecodedJob job = Decode(Scrambled("PU4,4;VS40;"));
  // Travel alone gives the picture no extent while it is not shown, so there is no box to size it
  // by.
  EXPECT_EQ(RenderJobPreview(job, {}).error, "the job cuts and engraves nothing");
  PreviewOptions options;
  options.area = WorkArea{30, 20};
  const JobPreview area = RenderJobPreview(job, options);
  ASSERT_TRUE(area.ok()) << area.error;
  EXPECT_EQ(area.image.Width(), 30);
}

TEST(JobPreviewTest, AGivenWorkAreaSetsTheSizeAndClipsWhatLiesOutside) {
  PreviewOptions options;
  options.area = WorkArea{3000, 2000};
  options.pixelsPerInch = 100;
  const JobPreview preview = RenderJobPreview(
      Decode(Scrambled("SP2;PU1000,1000;PD9000,1000;PU-500,-500;PD-100,-100;")), options);
  ASSERT_TRUE(preview.ok()) << preview.error;
  EXPECT_EQ(preview.image.Width(), 300);
  EXPECT_EQ(preview.image.Height(), 200);
  // The scale is a tenth of a pixel per unit. For y = 1000 the row is (2000 - 1 - 1000) / 10 =
  // 99.9, which falls in row 99.
  EXPECT_EQ(preview.image.At(100, 99), kRed);
  EXPECT_EQ(preview.image.At(299, 99), kRed);
  // The second cut ends at (-100, -100), outside the area. It must not be pulled onto the nearest
  // corner pixel.
  EXPECT_EQ(preview.image.At(0, 199), kWhite);
}

TEST(JobPreviewTest, FaultsAreReportedWithoutAPicture) {
  // Offsets count bytes from the start of the job. An unfinished command is reported one past the
  // last byte, so "PU10,10" fails at 7. The decoder takes any number of arguments, so a wrong
  // count comes to light only after decoding.
  const std::pair<Bytes, std::string> cases[] = {
      {Scrambled("PU10,10"), "offset 7: \"PU\" ends without ';'"},
      {Scrambled("PU1,1;") + Plain("BMLxy"), "outside a raster block"},
      {Scrambled("PU1,1;PD5;"), "offset 6: \"PD\" takes 2 arguments, not 1"},
      {Scrambled("SCU;PP1,2;"), "\"PP\" takes 3 arguments, not 2"},
      {Scrambled("SP;"), "\"SP\" takes 1 arguments, not 0"},
  };
  for (const auto& [bytes, message] : cases) {
    const JobPreview preview = Render(bytes);
    EXPECT_FALSE(preview.ok());
    EXPECT_NE(preview.error.find(message), std::string::npos) << preview.error;
    EXPECT_EQ(preview.image.Width(), 0);
  }
}

TEST(JobPreviewTest, PicturesTooLargeAreRefused) {
  PreviewOptions options;
  options.pixelsPerInch = 1000;
  // At one pixel per unit this cut would need 2000000001 columns.
  const JobPreview preview = RenderJobPreview(Decode(Scrambled("PU0,0;PD2000000000,1;")), options);
  EXPECT_FALSE(preview.ok());
  EXPECT_NE(preview.error.find("too large"), std::string::npos) << preview.error;
  // Fitted, the same far move is a long thin line.
  const JobPreview fitted = RenderJobPreview(Decode(Scrambled("PU0,0;PD2000000000,1;")), {});
  ASSERT_TRUE(fitted.ok());
  EXPECT_EQ(fitted.image.Width(), 2000);
  // Scaled down, the two rows are far less than a pixel high, yet the picture keeps at least one
  // row.
  EXPECT_EQ(fitted.image.Height(), 1);
}

}  // namespace

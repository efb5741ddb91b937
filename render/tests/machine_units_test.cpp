/*
 * Checks how a model number decides the machine's units: the coarse units per inch, the paper side
 * along x, the fine steps and the border family. Row turns the answers for one model into a line
 * of text, which is compared with a table of 32 such lines. Two further tests work with concrete
 * numbers, one on page extents and one on turning device pixels into coarse units.
 */
#include "render/machine_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Per model: coarse units per inch, the paper side along x, fine steps per unit up to and
// above 1016 dpi, border family (A absolute, R relative, P per path).
std::string Row(std::int32_t model) {
  // Indexed by the family's numeric value, so the letters must stand in the order of the
  // enumerators; a reordering there would compile and print wrong letters.
  const char family[] = {'A', 'R', 'P'};
  return std::to_string(CoarseUnitsPerInch(model)) +
         (XExtentFromPaperWidth(model) ? " width " : " length ") +
         std::to_string(FineStepsPerCoarseUnit(model, 1016)) + "/" +
         std::to_string(FineStepsPerCoarseUnit(model, 1017)) + " " +
         family[static_cast<int>(BorderFamilyOf(model))];
}

TEST(MachineUnits, FollowTheModel) {
  // The position in the table is the model number, four to a row, so the entry with 1016 is model
  // 23 and the one with 250 is model 26.
  const char* const expected[32] = {
      "1000 length 1/1 A", "1000 length 1/1 A", "1000 length 1/1 A", "1000 length 1/1 A",
      "1000 length 1/4 A", "1000 length 1/4 A", "1000 length 1/1 A", "1000 length 1/1 A",
      "1000 length 1/1 A", "1000 length 1/1 A", "1000 length 1/1 A", "1000 length 1/1 A",
      "1000 length 1/1 A", "1000 width 1/1 A",  "1000 length 8/8 R", "1000 length 8/8 R",
      "1000 length 8/8 R", "1000 length 8/8 R", "1000 length 8/8 R", "1000 length 8/8 R",
      "1000 length 8/8 R", "1000 length 8/8 R", "1000 length 8/8 R", "1016 length 8/8 R",
      "500 length 8/8 R",  "500 width 8/8 P",   "250 length 8/8 P",  "500 length 8/8 R",
      "500 length 8/8 R",  "500 width 8/8 R",   "500 length 8/8 P",  "1000 length 1/1 A",
  };
  for (std::int32_t model = 0; model < 32; ++model) {
    EXPECT_EQ(Row(model), expected[model]) << "model " << model;
  }
}

TEST(MachineUnits, PageExtentsInCoarseUnits) {
  DEVMODEW devmode{};
  // Paper sizes in a DEVMODE are tenths of a millimetre.
  devmode.dmPaperLength = 6000;
  devmode.dmPaperWidth = 4000;
  const PageExtents model0 = PageExtentsOf(0, devmode);
  EXPECT_EQ(model0.x, 23622);  // 600 mm at 1000 per inch, truncated
  EXPECT_EQ(model0.y, 15748);
  const PageExtents model29 = PageExtentsOf(29, devmode);  // axes swapped, 500 per inch
  EXPECT_EQ(model29.x, 7874);
  EXPECT_EQ(model29.y, 11811);
  // 600 / 25.4 * 1016 is exactly 24000, so a result that came out a hair low would be truncated to
  // 23999 and fail here.
  EXPECT_EQ(PageExtentsOf(23, devmode).x, 24000);  // 1016 per inch
}

struct Mapping {
  std::int32_t model;
  int quality;
  bool native;
  std::int64_t pixels;
  bool mapped;
  std::int64_t units;
};

TEST(MachineUnits, DevicePixelsToCoarseUnits) {
  // At 500 dpi a pixel is two units of model 0, so 7 become 14. Above 1016 dpi the fine steps
  // divide: 7 / 4 = 1 and -7 / 4 = -1, toward zero, where a shift would give -2. Models 2 and 31
  // have one step per unit there and get no mapping.
  const Mapping cases[] = {
      {0, 1000, true, 7, true, 7},   {0, 500, false, 7, true, 14},    {14, 1016, true, 7, true, 7},
      {4, 1017, true, 7, true, 1},   {4, 4064, true, -7, true, -1},   {20, 8128, true, 15, true, 1},
      {2, 1200, true, 15, false, 0}, {31, 2000, false, 15, false, 0},
  };
  for (const Mapping& c : cases) {
    const CoarseMapping conv(c.model, c.quality, c.native);
    EXPECT_EQ(conv.mapped(), c.mapped) << c.model << " at " << c.quality;
    if (c.mapped) {
      EXPECT_EQ(conv(c.pixels), c.units) << c.model << " at " << c.quality;
    }
  }
}

}  // namespace

/*
 * Checks how far a closed path is run on past its start: the conversion of the length text to fine
 * steps, the steps per pixel, and the points that are appended. The extension tests set
 * SuperpositionSteps directly, which keeps them apart from text parsing. Model and print quality
 * still matter there, because they decide how many steps a pixel has.
 */
#include "render/vector/superposition.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "vector_page.h"

namespace {

class SuperpositionTest : public VectorPageTest {
 protected:
  // Extends one closed path of list 0 by `steps` and returns it.
  PlainPath Extended(const std::vector<PagePoint>& points, INT steps) {
    LoadList(0, {{0, points}});
    pdev_->SuperpositionSteps = steps;
    EXPECT_TRUE(ExtendClosedPath(page(), pdev_->PathLists[0].head->next));
    // The path is copied out before the lists are reset, so a test can call this repeatedly, each
    // time with a single path in list 0.
    const PlainPath path = List(0).at(0);
    ResetLists();
    return path;
  }
};

// Text without a leading number gives zero, as does one too large for a double, while 1e30 is held
// at the largest 32-bit value. A negative length keeps its sign here; it is the extension that
// then leaves the path alone.
TEST_F(SuperpositionTest, LengthIsTheTextInFineStepsOfModelAndResolution) {
  const struct {
    std::int32_t model;
    SHORT quality;
    const char16_t* text;
    INT steps;
  } cases[] = {
      {0, 1000, u"1", 39},
      {4, 1000, u"1", 39},
      {4, 2000, u"1", 157},
      {14, 1000, u"1", 314},
      {23, 1000, u"2.5", 800},
      {24, 1000, u"1", 157},
      {26, 500, u"1", 78},
      {31, 1000, u"-2", -78},
      {0, 1000, u"", 0},
      {0, 1000, u"abc", 0},
      // Read by the leading decimal number, as every decimal text of the record.
      {0, 1000, u"1.5mm", 59},
      {0, 1000, u" 2.5", 98},
      {0, 1000, u"2.5 ", 98},
      {0, 1000, u"+1", 39},
      {0, 1000, u"0x10", 0},
      {0, 1000, u"inf", 0},
      {0, 1000, u"1\u00e9", 39},
      {0, 1000, u"1e400", 0},
      {0, 1000, u"1e30", 2147483647},
  };
  for (const auto& c : cases) {
    settings().SetModelIndex(c.model);
    devmode_.dmPrintQuality = c.quality;
    ASSERT_TRUE(settings().SetSuperpositionLength(c.text));
    EXPECT_EQ(SuperpositionLength(page()), c.steps)
        << "model " << c.model << " at " << c.quality << " dpi";
  }
}

// With sides of 100 pixels and one step a pixel, a cut point can be read off the step count: 150
// steps end at (100,50).
const std::vector<PagePoint> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};

std::vector<PagePoint> SquareThen(std::vector<PagePoint> more) {
  std::vector<PagePoint> p = kSquare;
  p.insert(p.end(), more.begin(), more.end());
  return p;
}

TEST_F(SuperpositionTest, ClosedPathRunsOnPastItsStartByTheLength) {
  settings().SetModelIndex(4);  // one fine step a pixel
  const struct {
    const char* name;
    std::vector<PagePoint> path;
    INT steps;
    std::vector<PagePoint> extended;
  } cases[] = {
      {"ends halfway along the second side", kSquare, 150, SquareThen({{100, 0}, {100, 50}})},
      {"ends exactly at the first corner", kSquare, 100, SquareThen({{100, 0}})},
      {"ends inside the first side", kSquare, 30, SquareThen({{30, 0}})},
      {"a whole round and half the first side", kSquare, 450,
       SquareThen({{100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}})},
      {"never beyond one more round and the first side", kSquare, 100000,
       SquareThen({{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}})},
      {"a closed path of one repeated point",
       {{7, 7}, {7, 7}},
       10,
       {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
      {"zero length", kSquare, 0, kSquare},
      {"negative length", kSquare, -20, kSquare},
      {"open path", {{0, 0}, {100, 0}, {100, 100}}, 50, {{0, 0}, {100, 0}, {100, 100}}},
      {"single point", {{3, 3}}, 50, {{3, 3}}},
  };
  // At 450 steps the four sides use 400 and the other 50 go into the first side again. At 100000
  // the walk stops after five sides, which is 500 steps.
  for (const auto& c : cases) {
    EXPECT_EQ(Extended(c.path, c.steps).points, c.extended) << c.name;
  }
}

TEST_F(SuperpositionTest, StepsPerPixelFollowModelAndResolution) {
  const struct {
    std::int32_t model;
    SHORT quality;
    std::int64_t f;
  } cases[] = {{0, 1000, 1}, {0, 500, 2},   {13, 2000, 2}, {31, 1000, 1}, {4, 500, 1},
               {5, 4000, 1}, {14, 1016, 8}, {30, 1000, 8}, {22, 1017, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SuperpositionStepsPerPixel(c.model, c.quality), c.f) << c.model << " " << c.quality;
  }
  // Two steps a pixel: the first side of 100 pixels is 200 steps long.
  settings().SetModelIndex(0);
  devmode_.dmPrintQuality = 600;
  // 300 steps are 150 pixels here: the whole first side, then 50 pixels of the second.
  EXPECT_EQ(Extended(kSquare, 300).points, SquareThen({{100, 0}, {100, 50}}));
}

TEST_F(SuperpositionTest, LongSegmentsAreMeasuredWithoutOverflow) {
  settings().SetModelIndex(14);  // eight fine steps a pixel up to 1016 dpi
  // 40000 pixels are 320000 steps: its square and the cut point's product pass 32 bits.
  const std::vector<PagePoint> big = {{0, 0}, {40000, 0}, {40000, 40000}, {0, 0}};
  // At eight steps a pixel, 300000 steps are 37500 pixels, which still ends inside the first side
  // of 40000.
  std::vector<PagePoint> expected = big;
  expected.push_back({37500, 0});
  EXPECT_EQ(Extended(big, 300000).points, expected);

  const std::vector<PagePoint> slanted = {{0, 0}, {30000, 40000}, {0, 40000}, {0, 0}};
  // The first side is 50000 pixels long (30000 by 40000), or 400000 steps. 100000 steps are a
  // quarter of it, so the cut falls at (7500, 10000).
  expected = slanted;
  expected.push_back({7500, 10000});
  EXPECT_EQ(Extended(slanted, 100000).points, expected);
}

TEST_F(SuperpositionTest, APathThatCannotGrowStaysAsItWas) {
  settings().SetModelIndex(4);
  LoadList(0, {{0, kSquare}});
  pdev_->SuperpositionSteps = 150;
  // Armed only after the list is loaded, so that the fixture's own allocations succeed and the
  // first one to fail is the extension's.
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_FALSE(ExtendClosedPath(page(), pdev_->PathLists[0].head->next));
  LqResetFaults();
  EXPECT_EQ(List(0).at(0).points, kSquare);
}

}  // namespace

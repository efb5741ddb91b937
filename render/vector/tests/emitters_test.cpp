/*
 * Checks the exact move commands written for a path, by emitter, model and resolution. Run applies
 * a case's settings, sends its paths through EmitPath one after another, closes with
 * FinishVectorSection and compares the decoded output with the expected words. The paths of a case
 * share one page, so the relative emitters carry the head position from path to path; the page is
 * restarted between cases. Y is flipped throughout: page y grows downwards, machine y upwards.
 */
#include <gtest/gtest.h>

#include "render/vector/path_emitters.h"
#include "render/vector/vector_section.h"
#include "vector_page.h"

namespace {

// Page extents at 1000 units per inch: 23622 along x, 15748 along y; at 500 per inch with the
// axes swapped (model 25): 7874 and 11811, without (model 30) 11811 and 7874; at 250 per inch
// (model 26): 5905 and 3937.
class EmitterTest : public VectorPageTest {
 protected:
  struct Case {
    const char* name;
    std::int32_t model;
    SHORT quality;
    bool mirror;
    bool rotary;
    std::vector<std::vector<PagePoint>> paths;
    const char* words;  // the paths' moves, then the realigning move if any
  };

  void Run(const Case& c) {
    settings().SetModelIndex(c.model);
    devmode_.dmPrintQuality = c.quality;
    // Models below 4 at 500 dpi are the only cases run as non-native, which makes one pixel two
    // units.
    pdev_->NativeResolution = c.quality == 500 && c.model < 4 ? 0 : 1;
    settings().SetMirror(c.mirror ? 1 : 0);
    settings().SetRotaryEnabled(c.rotary ? 1 : 0);
    for (const auto& path : c.paths) {
      // A failed ASSERT_TRUE leaves only Run, so the calling loop goes on to its next case.
      ASSERT_TRUE(EmitPath(page(), static_cast<UINT>(path.size()), path.data())) << c.name;
    }
    ASSERT_TRUE(FinishVectorSection(page())) << c.name;
    EXPECT_EQ(Decoded(), c.words) << c.name;
    RestartPage();
  }

  void SetUp() override {
    VectorPageTest::SetUp();
    // Bounds are in their finalised form, with bottom as a height: the stepped emitter adds top
    // and bottom to get 200.
    SetBounds(0, 0, 100, 200);    // the rotary head starts at (0, 200)
    SetRotaryDiameter("25.935");  // rotary factor 2
  }
};

// Neither coordinate of the first point is a multiple of 4 or 8, so the remainder moves show up in
// the fine-step cases.
const std::vector<PagePoint> kPath = {{10, 21}, {30, 41}};
const std::vector<PagePoint> kNext = {{100, 100}, {101, 100}};

TEST_F(EmitterTest, AbsoluteMovesInCoarseUnits) {
  // For the first point (10, 21), y becomes 15748 - 21 = 15727. At two units a pixel it is 15748 -
  // 42 = 15706, mirrored x is 23622 - 10 = 23612, and the rotary factor 2 turns 15727 into 31454.
  const Case cases[] = {
      {"native resolution", 2, 1000, false, false, {kPath}, "~PU 10,15727 ~PD 30,15707"},
      {"two units a pixel", 2, 500, false, false, {kPath}, "~PU 20,15706 ~PD 60,15666"},
      {"mirrored", 2, 1000, true, false, {kPath}, "~PU 23612,15727 ~PD 23592,15707"},
      {"rotary, y scaled by 51.87 / D", 2, 1000, false, true, {kPath}, "~PU 10,31454 ~PD 30,31414"},
      {"models 4 and 5 up to 1016 dpi",
       5,
       1016,
       false,
       false,
       {kPath, kNext},
       "~PU 10,15727 ~PD 30,15707 ~PU 100,15648 ~PD 101,15648"},
      {"other models above 1016 dpi, nothing to realign",
       0,
       2000,
       false,
       false,
       {kPath},
       "~PU 10,15727 ~PD 30,15707"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(EmitterTest, QuarterStepsFromOneAbsoluteStartOfThePage) {
  // In the first case 10 / 4 is 2 remainder 2 and 21 / 4 is 5 remainder 1, hence 2,15743 and then
  // 2,-1. The page ends at x 101, one step past the grid, hence the final -1,0. With the rotary
  // the head starts at y 200, so y 21 is 179 pixels away and gives 358.
  const Case cases[] = {
      {"coarse start, remainder, then relative across paths",
       4,
       2000,
       false,
       false,
       {kPath, kNext},
       "~PU 2,15743 ~DU 2,-1 ~DD 20,-20 ~DU 70,-59 ~DD 1,0 ~DU -1,0"},
      {"mirrored", 4, 2000, true, false, {kPath}, "~PU 23620,15743 ~DU -2,-1 ~DD -20,-20 ~DU 2,1"},
      {"no remainder move on the grid",
       5,
       4000,
       false,
       false,
       {{{8, 12}, {9, 12}}},
       "~PU 2,15745 ~DD 1,0 ~DU -1,0"},
      {"rotary: relative from the drawing's lower-left corner, factor not doubled",
       4,
       2000,
       false,
       true,
       {kPath},
       "~DU 10,358 ~DD 20,-40 ~DU -2,2"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(EmitterTest, EighthStepsContinuousOverThePage) {
  // Up to 1016 dpi a pixel is 8 fine steps, so 20 pixels give 160 and no realigning is needed.
  // With the rotary, 179 pixels are 1432 steps, times the doubled factor 4 makes 5728. In the two
  // realigning cases y 19 leaves remainder 3, which becomes 12 with factor 4 and 6 with factor 2.
  const Case cases[] = {
      {"one pixel is one coarse unit",
       14,
       1000,
       false,
       false,
       {kPath, kNext},
       "~PU 10,15727 ~DD 160,-160 ~DU 560,-472 ~DD 8,0"},
      {"mirrored", 20, 1000, true, false, {kPath}, "~PU 23612,15727 ~DD -160,-160"},
      {"above 1016 dpi one pixel is one fine step",
       16,
       2000,
       false,
       false,
       {kPath},
       "~PU 1,15746 ~DU 2,-5 ~DD 20,-20 ~DU -6,1"},
      {"rotary with the factor doubled for every eighth-step model",
       16,
       1000,
       false,
       true,
       {kPath},
       "~DU 80,5728 ~DD 160,-640"},
      {"model 14 rotary above 1016 dpi realigns with the doubled factor",
       14,
       2000,
       false,
       true,
       {{{10, 19}}},
       "~DU 10,724 ~DU -2,12"},
      {"model 16 rotary above 1016 dpi realigns with the plain factor",
       16,
       2000,
       false,
       true,
       {{{10, 19}}},
       "~DU 10,724 ~DU -2,6"},
      {"model 23's coarse unit and extents",
       23,
       1000,
       false,
       false,
       {kPath},
       "~PU 10,15979 ~DD 160,-160"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(EmitterTest, PerPathEmitterStartsEveryPathAbsolute) {
  // Above 1016 dpi each path returns to the grid by the remainder of its last point: (30, 41)
  // leaves 6 and 1, hence -6,1. That return is written even when it is 0,0. In the last case the
  // rotary flag is on, yet y stays the unscaled 7874 - 21 = 7853.
  const Case cases[] = {
      {"up to 1016 dpi",
       25,
       1000,
       false,
       false,
       {kPath, kNext},
       "~PU 10,11790 ~DD 160,-160 ~PU 100,11711 ~DD 8,0"},
      {"mirrored, model 26", 26, 1000, true, false, {kPath}, "~PU 5895,3916 ~DD -160,-160"},
      {"above 1016 dpi back to the grid after each path",
       25,
       4000,
       false,
       false,
       {kPath, {{16, 8}, {24, 16}}},
       "~PU 1,11809 ~DU 2,-5 ~DD 20,-20 ~DU -6,1 ~PU 2,11810 ~DD 8,-8 ~DU 0,0"},
      {"mirrored above 1016 dpi, model 30",
       30,
       4000,
       true,
       false,
       {kPath},
       "~PU 11810,7872 ~DU -2,-5 ~DD -20,-20 ~DU 6,1"},
      {"no rotary support", 30, 1000, false, true, {kPath}, "~PU 10,7853 ~DD 160,-160"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(EmitterTest, LongRelativeMovesAreSplit) {
  // No move exceeds 15000 on its longer axis, and the other axis is divided in proportion. The
  // diagonal is 20000 by 10000 fine steps, so it splits into 15000 by 7500 and 5000 by 2500.
  const Case cases[] = {
      {"40000 fine steps along x",
       16,
       2000,
       false,
       false,
       {{{0, 0}, {40000, 0}}},
       "~PU 0,15748 ~DD 15000,0 ~DD 15000,0 ~DD 10000,0"},
      {"eighths of a long diagonal",
       18,
       1000,
       false,
       false,
       {{{0, 0}, {2500, 1250}}},
       "~PU 0,15748 ~DD 15000,-7500 ~DD 5000,-2500"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(EmitterTest, CoefficientsScaleThePointsFirst) {
  ASSERT_TRUE(settings().SetCoefficientX("2"));
  ASSERT_TRUE(settings().SetCoefficientY("0.5"));
  // Half of y 21 is 10.5, which counts as 10: 15748 - 10 = 15738. Likewise 41 becomes 20.
  Run({"absolute", 2, 1000, false, false, {kPath}, "~PU 20,15738 ~PD 60,15728"});
  // A scaled point beyond the command's numbers is refused, not wrapped.
  ASSERT_TRUE(settings().SetCoefficientX("999999"));
  // Scaled, x is about 10^11, far beyond 32 bits.
  const std::vector<PagePoint> far = {{100000, 0}};
  EXPECT_FALSE(EmitPath(page(), 1, far.data()));
  EXPECT_EQ(Decoded(), "");
}

TEST_F(EmitterTest, RotaryWithoutADiameterWritesNothing) {
  SetRotaryDiameter("0.00");
  settings().SetRotaryEnabled(1);
  // One model for each way of writing rotary moves: absolute, quarter steps and eighth steps. The
  // factor is 51.87 / D, which has no value for a zero diameter, so EmitPath must fail before any
  // command is written.
  for (std::int32_t model : {2, 4, 14}) {
    settings().SetModelIndex(model);
    devmode_.dmPrintQuality = 2000;
    EXPECT_FALSE(EmitPath(page(), static_cast<UINT>(kPath.size()), kPath.data())) << model;
  }
  EXPECT_EQ(Decoded(), "");
}

}  // namespace

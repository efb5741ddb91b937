// Which controls of the "Output" page are shown and enabled, by model, colour and the
// record's settings.
#include "ui/page_controls.h"

#include <gtest/gtest.h>

#include "platform/devmode.h"
#include "settings/settings_record.h"

namespace {

using namespace page;

// A record and a matching DEVMODE for one model, colour and layer 0 mode. No window is involved:
// States computes everything from these two, so a test can change the record and ask again.
struct Page {
  SettingsRecord record;
  DEVMODEW devmode{};

  Page(std::int32_t model, SHORT color, LayerMode layer0) {
    SettingsView view = record.view();
    view.SetModelIndex(model);
    view.SetColorMode(color);
    // The other layers all cut, so on a colour page the vector controls are enabled whatever mode
    // layer 0 has.
    for (std::size_t k = 0; k < kPenLayerCount; ++k) view.Layer(k).SetMode(LayerMode::VECT);
    view.Layer(0).SetMode(layer0);
    // Default coefficients and automatic roll length both keep their edit fields disabled until a
    // test clears the flag.
    view.SetCoefficientDefault(1);
    view.SetRollAuto(1);
    devmode.dmColor = color;
    devmode.dmPrintQuality = 1000;
  }
  PageControlStates States() const { return ComputeControlStates(record.view(), devmode); }
};

TEST(PageControls, OptionalGroupsByModel) {
  struct Case {
    std::int32_t model;
    bool rotary;
    bool roll;
    bool zTracking;
  };
  // Covers both sides of each change between groups, for example 7 and 8 or 13 and 14, and the
  // indexes -1 and 32, which show none of the groups.
  const Case cases[] = {
      {0, true, false, false},   {7, true, false, false},   {8, false, false, false},
      {12, false, true, false},  {13, false, true, false},  {14, true, false, false},
      {15, true, false, false},  {16, false, false, false}, {24, false, false, true},
      {27, false, true, false},  {28, false, true, false},  {31, false, false, false},
      {-1, false, false, false}, {32, false, false, false},
  };
  for (const Case& c : cases) {
    // The temporary Page is gone after this statement; the states are a value of their own and
    // remain.
    const PageControlStates s = Page(c.model, 1, LayerMode::AUTO).States();
    for (int id = kRotaryGroup; id <= kRotarySettingsButton; ++id) {
      EXPECT_EQ(s[id].shown, c.rotary) << c.model << " " << id;
    }
    for (int id = kRollGroup; id <= kRollUnit; ++id) {
      EXPECT_EQ(s[id].shown, c.roll) << c.model << " " << id;
    }
    EXPECT_EQ(s[kZTrackingCheck].shown, c.zTracking) << c.model;
    EXPECT_TRUE(s[kHomingCheck].shown);
  }
}

TEST(PageControls, GridRowsByColour) {
  for (SHORT color : {SHORT{1}, SHORT{2}}) {
    Page page(0, color, LayerMode::VECT);
    page.record.view().SetVectOrderEnabled(1);
    // One skipped row among cutting ones, so a rule that looked only at the colour would fail at k
    // = 5.
    page.record.view().Layer(5).SetMode(LayerMode::SKIP);
    const PageControlStates s = page.States();
    const bool colour = color == 2;
    EXPECT_EQ(s[kVectOrderCheck].enabled, colour);
    for (int k = 0; k < 7; ++k) {
      // Monochrome pages use row 0 alone, colour pages all seven.
      const bool active = colour || k == 0;
      const bool vect = k != 5;
      EXPECT_EQ(s[kSwatch + k].shown, active) << k;
      EXPECT_EQ(s[kModeList + k].enabled, active) << k;
      // The order needs both a colour page and a cutting layer; on a monochrome page even row 0
      // has none, although the order flag is set.
      EXPECT_EQ(s[kOrderList + k].enabled, colour && vect) << k;
      for (int column : {kVPowerList, kVQualityList, kVMinList, kVMaxList}) {
        EXPECT_EQ(s[column + k].enabled, active && vect) << column + k;
      }
    }
  }
}

TEST(PageControls, GroupsByLayer0ModeOnAMonochromePage) {
  using enum LayerMode;
  struct Case {
    LayerMode layer0;
    bool vector, vectFirst, grade, rast, negative, rasterLists, stamp, rotary;
  };
  // AUTO enables the vector and the raster controls together, while RAST and VECT each enable one
  // side. Stamp output goes with RAST only, and GRADE is the one mode here that disables the
  // rotary check box.
  const Case cases[] = {
      {AUTO, true, true, false, true, true, true, false, true},
      {RAST, false, false, false, true, true, true, true, true},
      {GRADE, false, false, true, false, true, true, false, false},
      {VECT, true, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    const PageControlStates s = Page(0, 1, c.layer0).States();
    const int mode = static_cast<int>(c.layer0);
    for (int id : {kVectGroup, kInnerFirstCheck, kPathOptimizeCheck}) {
      EXPECT_EQ(s[id].enabled, c.vector) << mode << " " << id;
    }
    EXPECT_EQ(s[kVectFirstCheck].enabled, c.vectFirst) << mode;
    EXPECT_TRUE(s[kSuperpositionButton].enabled);
    EXPECT_TRUE(s[kLaserTimingButton].enabled);
    for (int id = kGradeGroup; id <= kGradeDefaultButton; ++id) {
      EXPECT_EQ(s[id].enabled, c.grade) << mode << " " << id;
    }
    for (int id = kRastGroup; id <= kRastLastControl; ++id) {
      EXPECT_EQ(s[id].enabled, c.rast) << mode << " " << id;
    }
    EXPECT_EQ(s[kNegativeCheck].enabled, c.negative) << mode;
    EXPECT_TRUE(s[kMirrorCheck].enabled);
    for (int id = kRPowerList; id <= kRStepList; ++id) {
      EXPECT_EQ(s[id].enabled, c.rasterLists) << mode;
    }
    EXPECT_EQ(s[kStampCheck].enabled, c.stamp) << mode;
    EXPECT_FALSE(s[kStampLevelList].enabled) << mode;  // stamp output is off
    EXPECT_EQ(s[kRotaryCheck].enabled, c.rotary) << mode;
  }
}

TEST(PageControls, ColourPageVectorGroupFollowsAnyVectLayer) {
  // Layer 0 is skipped, but layers 1 to 6 still cut, and one cutting layer is enough for the
  // vector group.
  Page page(0, 2, LayerMode::SKIP);
  EXPECT_TRUE(page.States()[kVectGroup].enabled);
  EXPECT_FALSE(page.States()[kVectFirstCheck].enabled);
  // Starts at 1 because layer 0 is already skipped; after the loop no layer cuts.
  for (std::size_t k = 1; k < kPenLayerCount; ++k)
    page.record.view().Layer(k).SetMode(LayerMode::SKIP);
  EXPECT_FALSE(page.States()[kVectGroup].enabled);
}

TEST(PageControls, FlagsThatEnableTheirNeighbours) {
  // Model 12 is one that shows the roll group. The first block checks the state with each flag
  // still off.
  Page page(12, 1, LayerMode::RAST);
  SettingsView r = page.record.view();
  PageControlStates s = page.States();
  EXPECT_FALSE(s[kCoefficientXEdit].enabled);
  EXPECT_FALSE(s[kRollAutoCheck].enabled);
  EXPECT_FALSE(s[kRollLengthEdit].enabled);
  EXPECT_TRUE(s[kAutoOutputCheck].enabled);
  EXPECT_FALSE(s[kAutoOutputNameEdit].enabled);
  EXPECT_TRUE(s[kLocatingRadio + 3].enabled);
  EXPECT_FALSE(s[kEndToEndRadio].enabled);

  r.SetCoefficientDefault(0);
  r.SetRollEnabled(1);
  r.SetAutoOutput(1);
  r.SetPathOptimize(1);
  // RAST has no vector output, so the path order buttons need AUTO besides the optimisation flag.
  r.Layer(0).SetMode(LayerMode::AUTO);
  s = page.States();
  EXPECT_TRUE(s[kCoefficientXEdit].enabled);
  EXPECT_TRUE(s[kCoefficientYEdit].enabled);
  EXPECT_TRUE(s[kRollAutoCheck].enabled);
  // Still disabled although the roll is on, because the constructor chose the automatic length.
  EXPECT_FALSE(s[kRollLengthEdit].enabled);
  EXPECT_TRUE(s[kAutoOutputNameEdit].enabled);
  EXPECT_TRUE(s[kEndToEndRadio].enabled);
  EXPECT_TRUE(s[kCenterToCenterRadio].enabled);

  r.SetRollAuto(0);
  // Automatic output stays set in the record, yet stamp output disables both its check box and its
  // name.
  r.SetStampOutput(1);
  r.SetRotaryEnabled(1);
  r.Layer(0).SetMode(LayerMode::RAST);
  s = page.States();
  EXPECT_TRUE(s[kRollLengthEdit].enabled);
  EXPECT_FALSE(s[kAutoOutputCheck].enabled);
  EXPECT_FALSE(s[kAutoOutputNameEdit].enabled);
  EXPECT_TRUE(s[kStampLevelList].enabled);
  for (int id = kLocatingGroup; id <= kLocatingLastControl; ++id) EXPECT_FALSE(s[id].enabled);
  // Enabled follows the rotary flag even though model 12 does not show this group; the two
  // properties are worked out separately.
  EXPECT_TRUE(s[kRotarySettingsButton].enabled);
}

TEST(PageControls, StateRulesWriteThePathOrderAndNegative) {
  struct Case {
    std::int32_t optimize, endToEnd, centres;
    std::int32_t wantEnd, wantCentres;
  };
  // With the optimisation off both flags are cleared. With it on exactly one remains: none set
  // gives end to end, and both set leaves centre to centre.
  const Case cases[] = {
      {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {1, 0, 1, 0, 1}, {1, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Page page(0, 1, LayerMode::AUTO);
    SettingsView r = page.record.view();
    r.SetPathOptimize(c.optimize);
    r.SetEndToEnd(c.endToEnd);
    r.SetCenterToCenter(c.centres);
    ApplyStateRulesToRecord(r, page.devmode);
    EXPECT_EQ(r.EndToEnd(), c.wantEnd);
    EXPECT_EQ(r.CenterToCenter(), c.wantCentres);
  }
  // The inversion survives only where layer 0 can produce raster output: AUTO keeps the 1, VECT
  // and SKIP reset it to 0.
  for (LayerMode mode : {LayerMode::AUTO, LayerMode::VECT, LayerMode::SKIP}) {
    Page page(0, 1, mode);
    page.record.view().SetNegative(1);
    ApplyStateRulesToRecord(page.record.view(), page.devmode);
    EXPECT_EQ(page.record.view().Negative(), mode == LayerMode::AUTO ? 1 : 0);
  }
}

}  // namespace

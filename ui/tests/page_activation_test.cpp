// What showing and applying the page does to the record when the colour or resolution of
// the document changed on another page.
#include "ui/page_activation.h"

#include <gtest/gtest.h>

#include "platform/devmode.h"
#include "settings/settings_record.h"

namespace {

struct ActivationCase {
  std::int32_t model;
  std::int32_t colorModeSeen;  // ColorMode of the record
  SHORT color;                 // dmColor now
  SHORT quality;
  LayerMode layer0Before;
  LayerMode layer0After;
  bool refresh;
  bool headings;
};

TEST(PageActivation, Layer0FollowsTheColourAndTheResolution) {
  using enum LayerMode;
  const ActivationCase cases[] = {
      // The colour is as the page last saw it.
      {0, 1, 1, 1000, RAST, RAST, false, false},
      {0, 1, 1, 4000, RAST, VECT, true, false},
      {0, 1, 1, 8000, GRADE, VECT, true, false},
      {0, 2, 2, 4000, SKIP, SKIP, false, false},
      // Changed on another page.
      {0, 1, 2, 1000, AUTO, VECT, true, true},
      {0, 2, 1, 1000, VECT, AUTO, true, true},
      {4, 2, 1, 1000, SKIP, VECT, true, true},
      {14, 2, 1, 1000, SKIP, VECT, true, true},
      {30, 2, 1, 1000, SKIP, VECT, true, true},
      {31, 2, 1, 1000, VECT, AUTO, true, true},
      {99, 2, 1, 1000, VECT, AUTO, true, true},  // a model the table does not know
  };
  for (const ActivationCase& c : cases) {
    SettingsRecord record;
    SettingsView view = record.view();
    view.SetModelIndex(c.model);
    view.SetColorMode(c.colorModeSeen);
    view.Layer(0).SetMode(c.layer0Before);
    view.Layer(1).SetMode(SKIP);
    DEVMODEW devmode{};
    devmode.dmColor = c.color;
    devmode.dmPrintQuality = c.quality;
    const ActivationEffect effect = ActivateRecord(view, devmode);
    EXPECT_EQ(view.Layer(0).Mode(), c.layer0After) << c.model << " " << c.color;
    EXPECT_EQ(view.Layer(1).Mode(), SKIP);
    EXPECT_EQ(view.ColorMode(), c.color);
    EXPECT_EQ(effect.refreshLayer0, c.refresh) << c.model << " " << c.color;
    EXPECT_EQ(effect.rasterHeadings, c.headings) << c.model << " " << c.color;
  }
}

TEST(PageActivation, ApplyCutsOnlyAtTheCutOnlyResolutions) {
  using enum LayerMode;
  struct Case {
    std::int32_t colorMode;
    SHORT quality;
    LayerMode after;
  };
  const Case cases[] = {{1, 4000, VECT}, {1, 8000, VECT}, {1, 1000, GRADE}, {2, 4000, GRADE}};
  for (const Case& c : cases) {
    SettingsRecord record;
    record.view().SetColorMode(c.colorMode);
    record.view().Layer(0).SetMode(GRADE);
    DEVMODEW devmode{};
    devmode.dmColor = static_cast<SHORT>(c.colorMode);
    devmode.dmPrintQuality = c.quality;
    ApplyRecord(record.view(), devmode);
    EXPECT_EQ(record.view().Layer(0).Mode(), c.after) << c.quality;
  }
}

}  // namespace

// A page ready for capture: a page context whose core functions count their calls, a
// public DEVMODE (600 x 400 mm, 1000 dpi, monochrome), a settings record of defaults, the
// core's DEVOBJ and a band surface that leads to them.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/ddi.h"
#include "platform/devmode.h"
#include "platform_testing/temp_prefix.h"
#include "render/hook_table.h"
#include "render/page_context.h"
#include "settings/settings_record.h"

// What a core function returns, so that a hook passing on the core's result shows.
inline constexpr BOOL kCoreResult = 5;

class CaptureTest : public TempPrefixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  PageContext page() { return {pdev_, &devmode_, ConstSettingsView(record_.data())}; }
  SettingsView settings() { return record_.view(); }
  SURFOBJ* surface() { return &surface_; }
  void SetLayerMode(std::size_t layer, LayerMode mode) { settings().Layer(layer).SetMode(mode); }

  // Calls of the core's function at a hook position since the test began.
  int CoreCalls(HookPosition position) const;

  // The page's capture stores, as the page start prepares them.
  void StartPage();

  // Hands a band to the band capture.
  void Band(const std::vector<BYTE>& bits, LONG width, LONG height, bool blank = false);

  std::vector<RasterRect> Rects() const;
  std::vector<SeenSegment> Seen() const;

  OemPdev* pdev_ = nullptr;
  DEVMODEW devmode_{};
  SettingsRecord record_;
  DEVOBJ devobj_{};
  SURFOBJ surface_{};
};

bool operator==(const RasterRect& a, const RasterRect& b);
bool operator==(const SeenSegment& a, const SeenSegment& b);
bool operator==(const DrawingBounds& a, const DrawingBounds& b);
bool operator==(const PagePoint& a, const PagePoint& b);

#include "ui/page_activation.h"

#include "settings/model_table.h"

namespace {

// The resolutions at which only cutting is possible on a monochrome page.
bool CutOnlyResolution(const DEVMODEW& publicDevMode) {
  return publicDevMode.dmPrintQuality == 8000 || publicDevMode.dmPrintQuality == 4000;
}

}  // namespace

ActivationEffect ActivateRecord(SettingsView record, const DEVMODEW& publicDevMode) {
  ActivationEffect effect;
  const std::int32_t color = publicDevMode.dmColor;
  if (record.ColorMode() == color) {
    if (CutOnlyResolution(publicDevMode) && record.ColorMode() == DMCOLOR_MONOCHROME) {
      record.Layer(0).SetMode(LayerMode::VECT);
      effect.refreshLayer0 = true;
    }
    return effect;
  }
  // The colour was changed on another page since the page last saw the record.
  LayerMode layer0 = LayerMode::AUTO;
  if (color == DMCOLOR_COLOR) {
    layer0 = LayerMode::VECT;
  } else if (color == DMCOLOR_MONOCHROME) {
    layer0 = Layer0MonochromeDefault(record.ModelIndex());
  }
  record.Layer(0).SetMode(layer0);
  record.SetColorMode(color);
  effect.refreshLayer0 = true;
  effect.rasterHeadings = true;
  return effect;
}

void ApplyRecord(SettingsView record, const DEVMODEW& publicDevMode) {
  if (CutOnlyResolution(publicDevMode) && record.ColorMode() == DMCOLOR_MONOCHROME) {
    record.Layer(0).SetMode(LayerMode::VECT);
  }
}

// What the sheet's set-active and apply notifications do to the record: the colour setting
// may have changed on another page, and at 4000 and 8000 dpi a monochrome layer 0 is only
// ever cut.
#pragma once

#include "platform/devmode.h"
#include "settings/settings_record.h"

struct ActivationEffect {
  bool refreshLayer0 = false;   // layer 0's mode list and every control state must be redone
  bool rasterHeadings = false;  // the raster column headings go back to the R texts
};

// PSN_SETACTIVE: adapts layer 0's mode to the public DEVMODE and takes over its colour.
ActivationEffect ActivateRecord(SettingsView record, const DEVMODEW& publicDevMode);

// PSN_APPLY: layer 0 becomes VECT when the resolution allows nothing else.
void ApplyRecord(SettingsView record, const DEVMODEW& publicDevMode);

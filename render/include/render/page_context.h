// Creating and destroying the page context, and the view every page operation works on:
// the context, the job's public DEVMODE and the settings record.
#pragma once

#include "platform/ddi.h"
#include "platform/devmode.h"
#include "render/oem_pdev.h"
#include "settings/settings_record.h"

// A zeroed record in movable global memory with the core's functions looked up by the hook
// table's function indexes, the plug-in's driver help copied in, and a private heap; nothing
// when memory or the heap cannot be had (then nothing is left behind).
OemPdev* CreatePageContext(const DRVENABLEDATA* core, IPrintOemDriverUni* driverHelp);

// Destroys the private heap, and with it whatever a page left on it, then frees the record.
// The job files stay as they are: the end of the document closes them.
void DestroyPageContext(OemPdev* pdev);

struct PageContext {
  OemPdev* pdev;
  const DEVMODEW* devmode;
  ConstSettingsView settings;
};

// The page context of a device: its record, public DEVMODE and private settings record.
inline PageContext PageContextOf(const DEVOBJ* devobj) {
  return {static_cast<OemPdev*>(devobj->pdevOEM), devobj->pPublicDM,
          ConstSettingsView(devobj->pOEMDM)};
}

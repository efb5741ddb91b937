// The driver core's own document options that the plug-in takes off the sheet: they make
// no sense for a laser (copies, paper source, colour matching, pages per sheet, page order)
// or are the core's printer features, which the "Output" page replaces.
#pragma once

#include "platform/compstui.h"
#include "platform/types.h"

// Sets OPTIF_HIDE on every item whose DMPubID is one of the hidden ones.
void HideCoreDocumentItems(POPTITEM items, DWORD count);

// The document and page hooks: page preparation at DrvStartPage, the page's job once its
// last band is done (DrvNextBand reporting the end, or DrvSendPage for an unbanded page),
// and the job files closed and deleted at DrvEndDoc.
#pragma once

#include "platform/ddi.h"
#include "render/hook_table.h"

BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
BOOL DrvStartPage(SURFOBJ* surface);
BOOL DrvStartBanding(SURFOBJ* surface, POINTL* bandOrigin);
BOOL DrvNextBand(SURFOBJ* surface, POINTL* bandOrigin);
BOOL DrvSendPage(SURFOBJ* surface);
BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags);

// The fourteen hooks of the plug-in, in table order, under their function indexes.
const DRVFN* PluginHookTable();

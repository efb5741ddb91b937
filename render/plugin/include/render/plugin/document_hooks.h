// The document and page hooks: page preparation at DrvStartPage, the page's job once its
// last band is done (DrvNextBand reporting the end, or DrvSendPage for an unbanded page),
// and the job files closed and deleted at DrvEndDoc. A page that makes no job or whose job
// is not taken on fails the hook that ended it, and DrvEndDoc, with the reason as the last
// error: ERROR_INVALID_DATA (outside the work area), ERROR_NOT_ENOUGH_MEMORY (memory ran
// short), ERROR_WRITE_FAULT (the job could not be written whole), ERROR_NOT_READY (the
// program that takes the job on did not start or reported failure).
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

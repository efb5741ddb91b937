// The frame of the driver core's sheet calls (DocumentPropertySheets and
// DevicePropertySheets): the check of the sheet information, the answers by reason, and the
// pages each call adds when the sheet is initialised.
#pragma once

#include "platform/compstui.h"
#include "platform/types.h"

// Adds a page to the sheet being initialised; the sheet's answer goes into sheet->Result.
// S_OK, or a failure when the page cannot be made.
using AddPageFn = HRESULT (*)(PPROPSHEETUI_INFO sheet);

// Missing sheet information or a version other than 0x100: E_FAIL with last error 87.
HRESULT RunSheetCall(PPROPSHEETUI_INFO sheet, LPARAM param, AddPageFn addPage);

// The "Output" page of the document properties, editing the record of the page parameter
// block (PROPSHEETUI_INFO::lParamInit).
HRESULT AddOutputPage(PPROPSHEETUI_INFO sheet);

// The "About" page of the printer properties.
HRESULT AddAboutPage(PPROPSHEETUI_INFO sheet);

// The Output page's callback: on PSPCB_RELEASE the page's context ends
// (ReleasePageContext). Answers 1 to every message.
UINT OutputPageCallback(HWND window, UINT message, LPPROPSHEETPAGEW page);

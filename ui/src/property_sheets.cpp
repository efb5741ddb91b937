/*
 * Answers the print system's property sheet calls for the output page and the about page.
 * RunSheetCall dispatches on the reason of the call and runs the given function only on
 * initialisation, when the page is added. The output page carries its context in lParam from
 * AddOutputPage to the dialog procedure and on to OutputPageCallback, which frees it. The about
 * page has neither context nor callback.
 */
#include "ui/property_sheets.h"

#include "lqusbui_strings.h"
#include "platform/error.h"
#include "platform/heap.h"
#include "platform/oem_ui.h"
#include "settings/texts.h"
#include "ui/about_page.h"
#include "ui/module.h"
#include "ui/output_page.h"
#include "ui/page_context.h"

namespace {

constexpr WORD kOutputPageTemplate = 1;
constexpr WORD kAboutPageTemplate = 5;

// The result is positive when the page was added; 0 or less means that it was refused.
LONG_PTR AddPage(PPROPSHEETUI_INFO sheet, const PROPSHEETPAGEW& page) {
  if (sheet->pfnComPropSheet == nullptr) return 0;
  return sheet->pfnComPropSheet(sheet->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                reinterpret_cast<LPARAM>(&page), 0);
}

// Fields not set here stay zero, so a page with a context adds lParam and pfnCallback itself.
PROPSHEETPAGEW PageDescription(DWORD flags, WORD dialog, LPCWSTR title, DLGPROC procedure) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof(PROPSHEETPAGEW);
  page.dwFlags = flags;
  page.hInstance = PluginModule();
  page.pszTemplate = MAKEINTRESOURCEW(dialog);
  page.pszTitle = title;
  page.pfnDlgProc = procedure;
  return page;
}

}  // namespace

HRESULT RunSheetCall(PPROPSHEETUI_INFO sheet, LPARAM param, AddPageFn addPage) {
  if (sheet == nullptr || sheet->Version != PROPSHEETUI_INFO_VERSION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  switch (sheet->Reason) {
    case PROPSHEETUI_REASON_INIT:
      // The function sets sheet->Result itself.
      return addPage(sheet);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
    case PROPSHEETUI_REASON_DESTROY:
    case PROPSHEETUI_REASON_GET_ICON:
      sheet->Result = 1;
      break;
    case PROPSHEETUI_REASON_SET_RESULT:
      if (param != 0) {
        // Passes the result reported by the page on to whoever opened the sheet.
        sheet->Result = static_cast<ULONG_PTR>(reinterpret_cast<PSETRESULT_INFO>(param)->Result);
      }
      break;
    default:
      sheet->Result = 1;
      break;
  }
  return S_OK;
}

HRESULT AddOutputPage(PPROPSHEETUI_INFO sheet) {
  const auto* block = reinterpret_cast<const OEMUIPSPARAM*>(sheet->lParamInit);
  // The page edits the record in place: without one there is nothing to show.
  if (block == nullptr || block->hOEMHeap == nullptr || block->pOEMDM == nullptr ||
      block->pPublicDM == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  // Owned by this function until the sheet accepts the page, and by the page's release callback
  // from then on.
  PageContext* context =
      CreatePageContext(block->hOEMHeap, block->pPublicDM, static_cast<BYTE*>(block->pOEMDM));
  if (context == nullptr) return E_OUTOFMEMORY;

  PROPSHEETPAGEW page = PageDescription(
      PSP_USETITLE | PSP_HASHELP | PSP_USECALLBACK, kOutputPageTemplate,
      LoadTextToHeap(block->hOEMHeap, IDS_OUTPUT_PAGE_TITLE + TextVariant()), OutputPageProc);
  page.lParam = reinterpret_cast<LPARAM>(context);
  // The sheet calls this only because PSP_USECALLBACK is among the flags; without that flag the
  // context would never be released.
  page.pfnCallback = OutputPageCallback;
  const LONG_PTR added = AddPage(sheet, page);
  sheet->Result = static_cast<ULONG_PTR>(added);
  // A page the sheet refused never gets its release callback: its context ends here, and
  // with nothing edited yet the record stays as it is.
  if (added <= 0) ReleasePageContext(context);
  // A refused page still returns S_OK; the refusal shows only in sheet->Result.
  return S_OK;
}

HRESULT AddAboutPage(PPROPSHEETUI_INFO sheet) {
  const auto* block = reinterpret_cast<const OEMUIPSPARAM*>(sheet->lParamInit);
  // This page edits no record, so a heap for its title is all it takes from the block.
  HANDLE heap = block != nullptr ? block->hOEMHeap : nullptr;
  const PROPSHEETPAGEW page = PageDescription(
      PSP_USETITLE, kAboutPageTemplate,
      heap != nullptr ? LoadTextToHeap(heap, IDS_ABOUT_PAGE_TITLE + TextVariant()) : nullptr,
      AboutPageProc);
  sheet->Result = static_cast<ULONG_PTR>(AddPage(sheet, page));
  return S_OK;
}

UINT OutputPageCallback(HWND, UINT message, LPPROPSHEETPAGEW page) {
  if (message == PSPCB_RELEASE && page != nullptr) {
    ReleasePageContext(reinterpret_cast<PageContext*>(page->lParam));
  }
  // For the creation message a zero would keep the page from being created; for the release
  // message the value is ignored.
  return 1;
}

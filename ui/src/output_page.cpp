#include "ui/output_page.h"

#include "platform/help.h"
#include "platform/property_page.h"
#include "ui/page_activation.h"
#include "ui/page_help.h"

namespace {

void Answer(HWND dialog, LONG_PTR result) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
}

INT_PTR OnNotify(HWND dialog, const NMHDR& header) {
  if (header.code == PSN_HELP) {
    ShowHelpContents(dialog);
    return TRUE;
  }
  PageContext* context = PageContextOf(dialog);
  if (context == nullptr) return FALSE;
  SettingsView record(context->record);
  switch (header.code) {
    case PSN_SETACTIVE:
      ActivateRecord(record, *context->publicDevMode);
      Answer(dialog, 0);
      return TRUE;
    case PSN_APPLY:
      context->applied = 1;
      ApplyRecord(record, *context->publicDevMode);
      Answer(dialog, PSNRET_NOERROR);
      return TRUE;
    case PSN_KILLACTIVE:
      Answer(dialog, FALSE);  // the page may always be left
      return TRUE;
    case PSN_RESET:
      context->applied = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

PageContext* PageContextOf(HWND dialog) {
  return reinterpret_cast<PageContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

INT_PTR OutputPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      if (page == nullptr) return FALSE;
      SetWindowLongPtrW(dialog, DWLP_USER, page->lParam);
      return TRUE;
    }
    case WM_NOTIFY:
      if (lParam == 0) return FALSE;
      return OnNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      if (info != nullptr && info->iContextType == HELPINFO_WINDOW) {
        ShowControlHelp(static_cast<HWND>(info->hItemHandle));
      }
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowContextHelp(reinterpret_cast<HWND>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

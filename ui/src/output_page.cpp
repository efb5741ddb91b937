/*
 * Dialog procedure of the output page. WM_INITDIALOG stores the PageContext pointer in DWLP_USER,
 * and the later handlers fetch it from there and edit the settings record through it. The sheet's
 * notifications bring the record in line with the public DEVMODE on activation and on apply, and
 * set the applied flag that decides whether the edits survive the release of the context. Commands
 * are offered to the grid first and then to the option groups.
 */
#include "ui/output_page.h"

#include "platform/help.h"
#include "platform/property_page.h"
#include "ui/option_groups.h"
#include "ui/output_grid.h"
#include "ui/page_activation.h"
#include "ui/page_help.h"
#include "ui/page_window.h"

namespace {

constexpr UINT kScrollThumbPosition = 4;  // SB_THUMBPOSITION: the spin's position is final

// A dialog procedure's return value only says that the message was handled. The sheet reads the
// actual answer from DWLP_MSGRESULT, so callers set it here and still return TRUE.
void Answer(HWND dialog, LONG_PTR result) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
}

void InitOutputPage(PageContext& context, HWND dialog) {
  SetPageCaptions(dialog);
  InitGrid(context, dialog);
  InitOptionGroups(context, dialog);
  UpdatePageControls(context, dialog);
}

// Layer 0's list and every state again, after the record changed under the page.
void Refresh(PageContext& context, HWND dialog) {
  FillLayer0ModeList(dialog, context);
  UpdatePageControls(context, dialog);
}

INT_PTR OnNotify(HWND dialog, const NMHDR& header) {
  // Help needs no context, so it is answered before the lookup below.
  if (header.code == PSN_HELP) {
    ShowHelpContents(dialog);
    return TRUE;
  }
  // DWLP_USER is zero until WM_INITDIALOG has run, so an earlier notification ends here.
  PageContext* context = PageContextOf(dialog);
  if (context == nullptr) return FALSE;
  SettingsView record(context->record);
  switch (header.code) {
    case PSN_SETACTIVE: {
      const ActivationEffect effect = ActivateRecord(record, *context->publicDevMode);
      // ActivateRecord has already stored the new layer 0 mode, which the headings are chosen by.
      if (effect.rasterHeadings) SetRasterHeadings(dialog, *context);
      if (effect.refreshLayer0) Refresh(*context, dialog);
      Answer(dialog, 0);
      return TRUE;
    }
    case PSN_APPLY:
      // Without this flag ReleasePageContext would overwrite the record with the copy taken at
      // creation.
      context->applied = 1;
      ApplyRecord(record, *context->publicDevMode);
      // ApplyRecord may have forced layer 0 to VECT, so its list and the states are brought up to
      // date.
      Refresh(*context, dialog);
      Answer(dialog, PSNRET_NOERROR);
      return TRUE;
    case PSN_KILLACTIVE:
      Answer(dialog, FALSE);  // the page may always be left
      return TRUE;
    case PSN_RESET:
      // Zero makes ReleasePageContext put the saved copy back.
      context->applied = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  PageContext* context = PageContextOf(dialog);
  if (context == nullptr) return FALSE;
  const int id = static_cast<int>(wParam & 0xFFFF);
  const auto code = static_cast<WORD>((wParam >> 16) & 0xFFFF);
  if (OnGridCommand(*context, dialog, id, code)) return TRUE;
  if (OnOptionGroupCommand(*context, dialog, id, code)) return TRUE;
  return FALSE;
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
      // For a property page lParam is the page description, whose own lParam holds the context set
      // by AddOutputPage.
      SetWindowLongPtrW(dialog, DWLP_USER, page->lParam);
      if (PageContext* context = PageContextOf(dialog)) InitOutputPage(*context, dialog);
      return TRUE;
    }
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_NOTIFY:
      if (lParam == 0) return FALSE;
      return OnNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_VSCROLL: {
      PageContext* context = PageContextOf(dialog);
      if (context == nullptr || (wParam & 0xFFFF) != kScrollThumbPosition) return FALSE;
      return OnSpinMoved(*context, dialog, reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      // Only for this context type is hItemHandle a window; for a menu it is a menu handle.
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

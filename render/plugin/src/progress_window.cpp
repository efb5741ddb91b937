/*
 * Creates a modeless progress dialog and updates it through WM_COMMAND messages whose wParam is a
 * bare control id. The state id switches the status text, and the bar id moves the bar.
 */
#include "render/plugin/progress_window.h"

#include "lqusbuni_strings.h"
#include "settings/texts.h"

namespace {

void SetText(HWND window, int id, UINT group) {
  SetDlgItemTextW(window, id, LoadText(group + TextVariant()));
}

}  // namespace

INT_PTR ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    SetText(window, kProgressLabelId, IDS_PROGRESS_STATUS_LABEL);
    SetText(window, kProgressStateId, IDS_PROGRESS_PROCESSING);
    SendDlgItemMessageW(window, kProgressBarId, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageW(window, kProgressBarId, PBM_SETPOS, 0, 0);
    return TRUE;
  }
  // FALSE leaves a message to the dialog manager's default handling.
  if (message != WM_COMMAND) return FALSE;
  if (wParam == static_cast<WPARAM>(kProgressStateId)) {
    SetText(window, kProgressStateId, IDS_PROGRESS_OUTPUTTING);
    return TRUE;
  }
  if (wParam == static_cast<WPARAM>(kProgressBarId)) {
    // lParam selects the move: -1 empties the bar, 0 advances it by one, and another value becomes
    // the position, so 40 fills 40 of the 100 steps.
    if (lParam == -1) {
      SendDlgItemMessageW(window, kProgressBarId, PBM_SETPOS, 0, 0);
    } else if (lParam == 0) {
      SendDlgItemMessageW(window, kProgressBarId, PBM_DELTAPOS, 1, 0);
    } else {
      SendDlgItemMessageW(window, kProgressBarId, PBM_SETPOS, static_cast<WPARAM>(lParam), 0);
    }
    return TRUE;
  }
  return FALSE;
}

HWND CreateProgressWindow(HINSTANCE module, void* devobj) {
  return CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_PROGRESS), nullptr,
                            ProgressWindowProcedure, reinterpret_cast<LPARAM>(devobj));
}

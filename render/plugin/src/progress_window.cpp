#include "render/plugin/progress_window.h"

#include "lqusbuni_strings.h"
#include "settings/texts.h"

namespace {

constexpr LqDialogItem kItems[] = {
    {kProgressLabelId, u"Static", u"", WS_CHILD | WS_VISIBLE, 6, 3, 23, 8},
    {kProgressStateId, u"Static", u"", WS_CHILD | WS_VISIBLE, 6, 12, 200, 8},
    {kProgressBarId, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE, 4, 27, 222, 9},
};

// Popup without a title bar, visible, centred, in front, with a modal frame.
constexpr LqDialogTemplate kTemplate = {
    WS_POPUP | WS_VISIBLE | DS_CENTER | DS_SETFOREGROUND | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    231,
    39,
    u"",
    9,
    u"Tahoma",
    kItems,
    sizeof kItems / sizeof kItems[0]};

void SetText(HWND window, int id, UINT group) {
  SetDlgItemTextW(window, id, LoadText(group + TextVariant()));
}

}  // namespace

const LqDialogTemplate& ProgressDialogTemplate() {
  return kTemplate;
}

INT_PTR ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    SetText(window, kProgressLabelId, IDS_PROGRESS_STATUS_LABEL);
    SetText(window, kProgressStateId, IDS_PROGRESS_PROCESSING);
    SendDlgItemMessageW(window, kProgressBarId, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageW(window, kProgressBarId, PBM_SETPOS, 0, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wParam == static_cast<WPARAM>(kProgressStateId)) {
    SetText(window, kProgressStateId, IDS_PROGRESS_OUTPUTTING);
    return TRUE;
  }
  if (wParam == static_cast<WPARAM>(kProgressBarId)) {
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
  return CreateDialogIndirectParamW(module, &kTemplate, nullptr, ProgressWindowProcedure,
                                    reinterpret_cast<LPARAM>(devobj));
}

// The dialog manager: the keys that move the focus and press buttons, handled for a
// dialog before its controls see them.
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "window_tree.h"

namespace {

// The message itself is passed along so that a control can answer differently for different keys.
// Without a focus the answer is 0, which claims no keys.
LRESULT DialogCode(HWND control, const MSG& message) {
  return control == nullptr ? 0
                            : SendMessageW(control, WM_GETDLGCODE, message.wParam,
                                           reinterpret_cast<LPARAM>(&message));
}

void MoveFocus(HWND next) {
  if (next == nullptr) return;
  SetFocus(next);
  if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    // Selects the whole text, so that typing after tabbing into a field replaces its content.
    SendMessageW(next, EM_SETSEL, 0, -1);
  }
}

// The command of a button id, as the button's own click would send it; nothing when the
// button is there but disabled.
void PressId(HWND dialog, int id) {
  // A missing button does not stop the command: Escape in a dialog without a Cancel button still
  // sends IDCANCEL, with a null handle.
  const HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// Gates the switch in IsDialogMessageW: a key handled there but not listed here would be
// dispatched before reaching it.
bool IsKeyOfManager(WPARAM key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT ||
         key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

}  // namespace

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (message == nullptr || dialog == nullptr || message->hwnd == nullptr) return FALSE;
  // Messages for other top-level windows are refused, which leaves their dispatch to the caller's
  // loop.
  if (lq::TopLevelOf(message->hwnd) != dialog) return FALSE;
  const HWND focus = GetFocus();
  const LRESULT code = DialogCode(focus, *message);
  const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
  if (message->message == WM_CHAR) {
    const bool managerKey =
        message->wParam == u'\t' || message->wParam == u'\r' || message->wParam == 0x1B;
    // These characters belong to key presses the manager handles as WM_KEYDOWN, so they are
    // swallowed unless the control asked for them. DLGC_WANTTAB lets only the tab character
    // through.
    if (managerKey && !wantsAll && !((code & DLGC_WANTTAB) != 0 && message->wParam == u'\t')) {
      return TRUE;
    }
    DispatchMessageW(message);
    return TRUE;
  }
  // Whatever is not a manager key is dispatched here, and the TRUE tells the caller not to do it
  // again.
  if (message->message != WM_KEYDOWN || !IsKeyOfManager(message->wParam) || wantsAll) {
    DispatchMessageW(message);
    return TRUE;
  }
  switch (message->wParam) {
    case VK_TAB:
      // Leaving the switch leads to the dispatch at the end, which gives the key to the control.
      if ((code & DLGC_WANTTAB) != 0) break;
      MoveFocus(GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE));
      return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0 || focus == nullptr) break;
      const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
      // With no other control in the group the key is still used up.
      if (next == nullptr || next == focus) return TRUE;
      SetFocus(next);
      // Moving onto an automatic radio button checks it, as a click would.
      if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0 &&
          (static_cast<DWORD>(GetWindowLongW(next, GWL_STYLE)) & BS_TYPEMASK) ==
              BS_AUTORADIOBUTTON) {
        SendMessageW(next, BM_CLICK, 0, 0);
      }
      return TRUE;
    }
    case VK_RETURN: {
      const LRESULT focusCode = DialogCode(focus, *message);
      const bool pushButton = (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
      // A focused push button takes Enter ahead of the default one. Otherwise the low word of
      // DM_GETDEFID is the id: 0x534B0001 gives 1, which is IDOK.
      const int id =
          pushButton ? GetDlgCtrlID(focus)
                     : LOWORD(static_cast<std::uintptr_t>(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
      PressId(dialog, id);
      return TRUE;
    }
    case VK_ESCAPE:
      PressId(dialog, IDCANCEL);
      return TRUE;
    default:
      break;
  }
  DispatchMessageW(message);
  return TRUE;
}

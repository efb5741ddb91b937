/*
 * Runs the Button control, from push buttons to radio buttons and group boxes, and the dialog
 * helpers that set and read checks. ButtonProcedure handles a click in two steps: a press sets the
 * pushed flag, and a release that finds it set calls Click, which changes the check and then
 * reports BN_CLICKED. The kind is read from the window style at each use, so BM_SETSTYLE takes
 * effect at once. Notices to the parent go out only after the WithState callback has returned.
 */
#include "platform/button.h"

#include "platform/keys.h"
#include "window_tree.h"

namespace {

struct ButtonState : lq::ControlState {
  // Stays within 0 to 3, because BM_SETCHECK masks its value and Click stores a BST_ constant or a
  // remainder of 3; Describe relies on this to print one digit.
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;

  void Describe(LqWindowState& out) const override {
    out.state.emplace_back("checked", std::u16string(1, static_cast<char16_t>(u'0' + check)));
    if (pushed) out.state.emplace_back("pushed", u"1");
  }
};

DWORD Kind(const lq::Node& node) {
  return node.style & BS_TYPEMASK;
}

// Push buttons and group boxes have no check, so SetCheck leaves their stored value alone.
bool KeepsCheck(DWORD kind) {
  return kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX;
}

DWORD KindOf(HWND button) {
  return static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK;
}

void SetCheck(HWND button, LRESULT check) {
  lq::WithState<ButtonState>(button, 0, [&](lq::Node& node, ButtonState& state) {
    if (KeepsCheck(Kind(node))) state.check = check;
    return 0;
  });
}

// The other automatic radio buttons of the button's group lose their check.
void ClearGroup(HWND button) {
  const HWND dialog = GetParent(button);
  for (HWND other = GetNextDlgGroupItem(dialog, button, FALSE);
       other != nullptr && other != button;) {
    if (KindOf(other) == BS_AUTORADIOBUTTON) SetCheck(other, BST_UNCHECKED);
    const HWND next = GetNextDlgGroupItem(dialog, other, FALSE);
    if (next == other) break;
    other = next;
  }
}

// Kinds that are not automatic keep their check and leave the decision to the parent. For the
// automatic ones the check, and a radio button's whole group, is already updated when BN_CLICKED
// arrives, so a handler reads the new values.
void Click(HWND button) {
  const DWORD kind = KindOf(button);
  if (kind == BS_GROUPBOX) return;
  const LRESULT check = SendMessageW(button, BM_GETCHECK, 0, 0);
  if (kind == BS_AUTOCHECKBOX) {
    SetCheck(button, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (kind == BS_AUTO3STATE) {
    // Cycles unchecked (0), checked (1), indeterminate (2) and back: (2 + 1) % 3 = 0.
    SetCheck(button, (check + 1) % 3);
  } else if (kind == BS_AUTORADIOBUTTON) {
    SetCheck(button, BST_CHECKED);
    ClearGroup(button);
  }
  lq::NotifyCommand(button, BN_CLICKED);
}

// Returns the flag as it was before, which tells a release whether a press came first.
bool SetPushed(HWND button, bool pushed) {
  return lq::WithState<ButtonState>(button, false, [&](lq::Node&, ButtonState& state) {
    return std::exchange(state.pushed, pushed);
  });
}

// The right and bottom edges are outside: in a client area 50 wide, x = 49 counts and x = 50 does
// not.
bool Inside(HWND button, LPARAM point) {
  RECT client{};
  GetClientRect(button, &client);
  const int x = GET_X_LPARAM(point);
  const int y = GET_Y_LPARAM(point);
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

LRESULT DialogCode(HWND button) {
  switch (KindOf(button)) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

void FocusNotice(HWND button, bool focused, WORD code) {
  const bool notify =
      lq::WithState<ButtonState>(button, false, [&](lq::Node& node, ButtonState& state) {
        state.focused = focused;
        // Losing the focus cancels a press under way, so the release that follows does not click.
        if (!focused) state.pushed = false;
        return (node.style & BS_NOTIFY) != 0;
      });
  if (notify) lq::NotifyCommand(button, code);
}

LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return lq::WithState<ButtonState>(button, LRESULT{0},
                                        [](lq::Node&, ButtonState& state) { return state.check; });
    case BM_SETCHECK:
      SetCheck(button, static_cast<LRESULT>(wParam) & 3);
      return 0;
    case BM_GETSTATE:
      return lq::WithState<ButtonState>(button, LRESULT{0}, [](lq::Node&, ButtonState& state) {
        // The check fills the low two bits and the flags lie above it: checked, pushed and focused
        // gives 1 | 4 | 8 = 13.
        return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
      });
    case BM_SETSTATE:
      SetPushed(button, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button's own styles, are replaced; the WS_ bits above them, such
      // as WS_VISIBLE, must survive.
      SetWindowLongW(
          button, GWL_STYLE,
          static_cast<LONG>((static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & ~0xFFFFu) |
                            (static_cast<DWORD>(wParam) & 0xFFFFu)));
      return 0;
    case BM_SETIMAGE:
      return lq::WithState<ButtonState>(button, LRESULT{0}, [&](lq::Node&, ButtonState& state) {
        return reinterpret_cast<LRESULT>(
            std::exchange(state.image, reinterpret_cast<HANDLE>(lParam)));
      });
    case BM_GETIMAGE:
      return lq::WithState<ButtonState>(button, LRESULT{0}, [](lq::Node&, ButtonState& state) {
        return reinterpret_cast<LRESULT>(state.image);
      });
    case BM_CLICK:
      if (IsWindowEnabled(button)) Click(button);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(button);
    case WM_LBUTTONDOWN:
      if (KindOf(button) == BS_GROUPBOX) return 0;
      SetFocus(button);
      SetPushed(button, true);
      return 0;
    case WM_LBUTTONUP:
      // SetPushed has to come first, so that a release outside the button still clears the flag.
      if (SetPushed(button, false) && Inside(button, lParam)) Click(button);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(button, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && SetPushed(button, false)) Click(button);
      return 0;
    case WM_SETFOCUS:
      FocusNotice(button, true, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      FocusNotice(button, false, BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(button, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kButtonClass{u"Button", ButtonProcedure, lq::MakeState<ButtonState>};

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return FALSE;
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included and ids without a control are skipped. A checkId outside the
// range clears every button found. The result is FALSE only when no control was found.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  bool found = false;
  for (int id = firstId; id <= lastId; ++id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) continue;
    found = true;
    SendMessageW(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return found ? TRUE : FALSE;
}

/*
 * Implements the up-down control: a pair of arrows that steps a number within a range and can
 * mirror it in a neighbouring buddy window. The position is kept in the control's state, but with
 * UDS_SETBUDDYINT the buddy's text is read back before a step or a position query, so what the
 * user typed counts. A click goes through Step, which asks the parent, clamps or wraps the new
 * value, writes it to the buddy and sends a scroll message. State is read or changed in short
 * WithUpDown callbacks, with messages sent between them.
 */
#include "platform/updown.h"

#include <string>

#include "window_tree.h"

namespace {

struct UpDownState : lq::ControlState {
  // The range starts reversed, with lower above upper, so the up arrow counts down until a range
  // is set. Code that needs bounds takes the minimum and maximum of the two.
  int lower = 100;
  int upper = 0;
  int position = 0;
  HWND buddy = nullptr;
  // True between a button press on the control and its release.
  bool held = false;

  void Describe(LqWindowState& out) const override {
    const std::string text =
        std::to_string(lower) + "," + std::to_string(upper) + "," + std::to_string(position);
    out.state.emplace_back("range,position", std::u16string(text.begin(), text.end()));
  }
};

template <class F>
LRESULT WithUpDown(HWND control, F f) {
  return lq::WithState<UpDownState>(control, LRESULT{0}, f);
}

DWORD StyleOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

// Writes the number with optional commas: 1234567 has seven digits, so commas go in at 4 and then
// 1, giving 1,234,567. Working from the right keeps the positions still to come valid.
std::u16string Format(int value, bool thousands) {
  // Widened before the negation, since the smallest int has no positive counterpart.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (thousands) {
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
      digits.insert(static_cast<std::size_t>(at), ",");
    }
  }
  // The sign comes last so that it is not counted as a digit in the grouping.
  if (value < 0) digits.insert(digits.begin(), '-');
  return {digits.begin(), digits.end()};
}

void ShowInBuddy(HWND control) {
  if ((StyleOf(control) & UDS_SETBUDDYINT) == 0) return;
  HWND buddy = nullptr;
  int position = 0;
  WithUpDown(control, [&](lq::Node&, UpDownState& state) {
    buddy = state.buddy;
    position = state.position;
    return LRESULT{0};
  });
  if (buddy == nullptr) return;
  // The position was copied out above, so the buddy's window procedure runs outside the state
  // callback.
  const std::u16string text = Format(position, (StyleOf(control) & UDS_NOTHOUSANDS) == 0);
  SetWindowTextW(buddy, text.c_str());
}

// Reads the buddy's number back into the position; false when it is none in range.
bool ReadBuddy(HWND control) {
  HWND buddy = nullptr;
  WithUpDown(control, [&](lq::Node&, UpDownState& state) {
    buddy = state.buddy;
    return LRESULT{0};
  });
  // With no text to read the stored position stands, which counts as success.
  if (buddy == nullptr || (StyleOf(control) & UDS_SETBUDDYINT) == 0) return true;
  WCHAR text[64];
  GetWindowTextW(buddy, text, 64);
  long long value = 0;
  bool negative = false;
  bool digits = false;
  // Commas and spaces are skipped wherever they stand, and a minus is taken only before the first
  // digit: "-1,234" gives -1234, while "12-3" is refused.
  for (const WCHAR* c = text; *c != 0; ++c) {
    if (*c == u'-' && !digits && !negative) {
      negative = true;
    } else if (*c >= u'0' && *c <= u'9') {
      digits = true;
      value = value * 10 + (*c - u'0');
      // Tested after each digit, so a long row of digits cannot overflow the 64-bit value.
      if (value > 0x7FFFFFFF) return false;
    } else if (*c != u',' && *c != u' ') {
      return false;
    }
  }
  // An empty text or a lone minus is not a number.
  if (!digits) return false;
  if (negative) value = -value;
  return WithUpDown(control, [&](lq::Node&, UpDownState& state) {
           const long long low = std::min(state.lower, state.upper);
           const long long high = std::max(state.lower, state.upper);
           // A number outside the range leaves the position as it was.
           if (value < low || value > high) return LRESULT{FALSE};
           state.position = static_cast<int>(value);
           return LRESULT{TRUE};
         }) == TRUE;
}

// Brings a value into the range, or with `wrap` to the opposite end. For 0 to 100, 101 becomes 0
// when wrapping and 100 when not. The 64-bit parameter lets callers add a delta to any position
// without overflow.
int Clamp(const UpDownState& state, long long value, bool wrap) {
  const long long low = std::min(state.lower, state.upper);
  const long long high = std::max(state.lower, state.upper);
  if (wrap) {
    if (value > high) return static_cast<int>(low);
    if (value < low) return static_cast<int>(high);
  }
  return static_cast<int>(std::clamp(value, low, high));
}

// Performs one arrow click, from the buddy's text to the scroll message. The result of ReadBuddy
// is not needed: if the text is no valid number, the step starts from the last good position.
void Step(HWND control, bool up) {
  ReadBuddy(control);
  int position = 0;
  int delta = 0;
  WithUpDown(control, [&](lq::Node&, UpDownState& state) {
    position = state.position;
    // Up means towards `upper`: +1 for a range of 0 to 100, but -1 when lower is 100 and upper is
    // 0.
    delta = (state.upper >= state.lower) == up ? 1 : -1;
    return LRESULT{0};
  });
  NMUPDOWN change{{}, position, delta};
  // The parent can refuse the step with a nonzero answer or change `iDelta`, which is why the
  // delta is read from the structure afterwards.
  if (lq::NotifyParent(control, change.hdr, UDN_DELTAPOS) != 0) return;
  const bool wrap = (StyleOf(control) & UDS_WRAP) != 0;
  WithUpDown(control, [&](lq::Node&, UpDownState& state) {
    state.position = Clamp(state, static_cast<long long>(position) + change.iDelta, wrap);
    position = state.position;
    return LRESULT{0};
  });
  ShowInBuddy(control);
  const UINT scroll = (StyleOf(control) & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL;
  SendMessageW(GetParent(control), scroll,
               MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(control));
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the control moves inside its buddy's edge.
void Align(HWND control) {
  const DWORD style = StyleOf(control);
  if ((style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0) return;
  lq::Tree& tree = lq::TheTree();
  // The tree is locked directly because the rectangles of two nodes change together.
  std::lock_guard lock(tree.mutex);
  lq::Node* self = lq::FindNode(control);
  UpDownState* state = lq::StateOf<UpDownState>(self);
  lq::Node* buddy = state == nullptr ? nullptr : lq::FindNode(state->buddy);
  if (buddy == nullptr) return;
  const LONG width = self->rect.right - self->rect.left;
  // The buddy gives up the width the control takes. With a width of 16 and a buddy from 10 to 110,
  // right alignment leaves the buddy 10 to 94 and the control 94 to 110; left alignment gives the
  // control 10 to 26 and the buddy 26 to 110.
  if ((style & UDS_ALIGNRIGHT) != 0) {
    buddy->rect.right -= width;
    self->rect.left = buddy->rect.right;
  } else {
    self->rect.left = buddy->rect.left;
    buddy->rect.left += width;
  }
  self->rect.right = self->rect.left + width;
  self->rect.top = buddy->rect.top;
  self->rect.bottom = buddy->rect.bottom;
}

// The buddy is stored first, since both following calls read it from the state.
void SetBuddy(HWND control, HWND buddy) {
  WithUpDown(control, [&](lq::Node&, UpDownState& state) {
    state.buddy = buddy;
    return LRESULT{0};
  });
  Align(control);
  ShowInBuddy(control);
}

// The control made just before this one in its dialog.
HWND PreviousSibling(HWND control) {
  const std::vector<HWND> siblings = lq::TreeChildren(GetParent(control));
  // Starts at 1 because the first child has none before it; such a control gets a null buddy.
  for (std::size_t i = 1; i < siblings.size(); ++i) {
    if (siblings[i] == control) return siblings[i - 1];
  }
  return nullptr;
}

LRESULT UpDownProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if ((StyleOf(control) & UDS_AUTOBUDDY) != 0) SetBuddy(control, PreviousSibling(control));
      return 0;
    case UDM_SETRANGE:
    case UDM_SETRANGE32:
      WithUpDown(control, [&](lq::Node&, UpDownState& state) {
        // The older message packs two signed 16-bit values, upper in the low word and lower in the
        // high: 0x00000064 sets 0 to 100. The newer one has lower in wParam and upper in lParam.
        if (message == UDM_SETRANGE) {
          state.upper = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
          state.lower = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        } else {
          state.lower = static_cast<int>(static_cast<LONG>(wParam));
          state.upper = static_cast<int>(static_cast<LONG>(lParam));
        }
        // The old position may lie outside the new range.
        state.position = Clamp(state, state.position, false);
        return LRESULT{0};
      });
      return 0;
    case UDM_GETRANGE:
      return WithUpDown(control, [](lq::Node&, UpDownState& state) {
        return LRESULT{MAKELPARAM(static_cast<WORD>(state.upper), static_cast<WORD>(state.lower))};
      });
    case UDM_GETRANGE32:
      return WithUpDown(control, [&](lq::Node&, UpDownState& state) {
        if (wParam != 0) *reinterpret_cast<int*>(wParam) = state.lower;
        if (lParam != 0) *reinterpret_cast<int*>(lParam) = state.upper;
        return LRESULT{0};
      });
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      // The 16-bit form takes the low word with its sign, so 0xFFFF means -1.
      const long long wanted = message == UDM_SETPOS
                                   ? static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)))
                                   : static_cast<LONG>(lParam);
      const LRESULT old = WithUpDown(control, [&](lq::Node&, UpDownState& state) {
        // The clamped value is worked out before the exchange stores it, and the earlier position
        // is the answer.
        return LRESULT{std::exchange(state.position, Clamp(state, wanted, false))};
      });
      ShowInBuddy(control);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // Refreshes the position from the buddy; on failure the last good position is still
      // returned, with an error mark in the high word or in the BOOL at lParam.
      const bool ok = ReadBuddy(control);
      const LRESULT position = WithUpDown(
          control, [](lq::Node&, UpDownState& state) { return LRESULT{state.position}; });
      if (message == UDM_GETPOS32) {
        if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return position;
      }
      return MAKELPARAM(static_cast<WORD>(position), ok ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      // Read before SetBuddy overwrites it, as the caller is given the earlier buddy.
      const LRESULT old = WithUpDown(control, [](lq::Node&, UpDownState& state) {
        return reinterpret_cast<LRESULT>(state.buddy);
      });
      SetBuddy(control, reinterpret_cast<HWND>(wParam));
      return old;
    }
    case UDM_GETBUDDY:
      return WithUpDown(control, [](lq::Node&, UpDownState& state) {
        return reinterpret_cast<LRESULT>(state.buddy);
      });
    case WM_LBUTTONDOWN: {
      RECT client{};
      GetClientRect(control, &client);
      const bool horizontal = (StyleOf(control) & UDS_HORZ) != 0;
      // True for the upper half, or the left half of a horizontal control. There the right arrow
      // is the one that increases, hence the negation passed to Step.
      const bool up = horizontal ? GET_X_LPARAM(lParam) < client.right / 2
                                 : GET_Y_LPARAM(lParam) < client.bottom / 2;
      WithUpDown(control, [](lq::Node&, UpDownState& state) {
        state.held = true;
        return LRESULT{0};
      });
      Step(control, horizontal ? !up : up);
      return 0;
    }
    case WM_LBUTTONUP: {
      const bool held = WithUpDown(control, [](lq::Node&, UpDownState& state) {
                          // Reading and clearing at once gives one SB_ENDSCROLL per press, and
                          // none for a release whose press was elsewhere.
                          return LRESULT{std::exchange(state.held, false)};
                        }) != 0;
      if (held) {
        const UINT scroll = (StyleOf(control) & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL;
        SendMessageW(GetParent(control), scroll, MAKEWPARAM(SB_ENDSCROLL, 0),
                     reinterpret_cast<LPARAM>(control));
      }
      return 0;
    }
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kUpDownClass{UPDOWN_CLASSW, UpDownProcedure, lq::MakeState<UpDownState>};

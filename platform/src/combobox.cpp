/*
 * Runs the ComboBox control: a list of entries with a selection, a drop-down state and a field
 * that shows the chosen text. The simple and drop-down kinds put a child Edit in the field, while
 * a drop-down list keeps the text in its own window node. User input goes through Click and Key to
 * Pick, which selects and notifies the parent; program messages call Select directly and send no
 * selection notice. State is touched in short WithCombo callbacks, and messages to the edit or the
 * parent are sent between them, since these can come back into ComboProcedure.
 */
#include "platform/combobox.h"

#include <algorithm>
#include <string>

#include "item_list.h"
#include "platform/edit.h"
#include "platform/keys.h"
#include "window_tree.h"

namespace {

constexpr LONG kClosedUnits = 12;
constexpr LONG kArrowUnits = 10;
// Already in pixels, unlike the two sizes above, which go through PixelsX or PixelsY first.
constexpr LONG kRowPixels = 13;

struct ComboState : lq::ControlState {
  explicit ComboState(bool sorted) : items(sorted) {}
  lq::ItemList items;
  // An index, not an entry: inserting or deleting has to adjust it, and -1 means nothing is
  // selected.
  int selection = -1;
  bool dropped = false;
  bool settingField = false;  // the program sets the field: no CBN_EDITCHANGE
  // Null for a drop-down list, and for the other kinds until Create has stored it; the code tests
  // this to tell whether the field is editable.
  HWND edit = nullptr;

  // While the list is closed only the field strip at the top belongs to the control, so points
  // below it are not taken.
  bool Hit(const lq::Node&, POINT point) const override {
    return dropped || point.y < lq::PixelsY(kClosedUnits);
  }
  void Describe(LqWindowState& out) const override {
    out.state.emplace_back("items", items.Joined());
    const std::string selected = std::to_string(selection);
    out.state.emplace_back("selection", std::u16string(selected.begin(), selected.end()));
    if (dropped) out.state.emplace_back("dropped", u"1");
  }
};

// The low two style bits hold the kind: 1 simple, 2 drop-down, 3 drop-down list.
DWORD Kind(HWND combo) {
  return static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)) & 0x3u;
}

template <class F>
LRESULT WithCombo(HWND combo, F f) {
  return lq::WithState<ComboState>(combo, CB_ERR, f);
}

HWND EditOf(HWND combo) {
  return reinterpret_cast<HWND>(WithCombo(
      combo, [](lq::Node&, ComboState& state) { return reinterpret_cast<LRESULT>(state.edit); }));
}

// Shows a text in the field as the program does: without CBN_EDITCHANGE.
void SetField(HWND combo, const std::u16string& text) {
  const HWND edit = EditOf(combo);
  if (edit == nullptr) {
    WithCombo(combo, [&](lq::Node& node, ComboState&) {
      node.text = text;
      return LRESULT{0};
    });
    return;
  }
  // The flag must be set before the text changes and cleared after: the edit's EN_CHANGE comes
  // back through WM_COMMAND to FieldNotice, which reads it to tell the program's change from
  // typing.
  WithCombo(combo, [](lq::Node&, ComboState& state) {
    state.settingField = true;
    return LRESULT{0};
  });
  SetWindowTextW(edit, text.c_str());
  WithCombo(combo, [](lq::Node&, ComboState& state) {
    state.settingField = false;
    return LRESULT{0};
  });
}

// Selects an entry (-1: none) and shows it; false for an index out of range.
bool Select(HWND combo, int index) {
  std::u16string text;
  const bool ok = WithCombo(combo, [&](lq::Node&, ComboState& state) {
                    if (!state.items.Has(index)) {
                      state.selection = -1;
                      return LRESULT{FALSE};
                    }
                    state.selection = index;
                    text = state.items.At(index).text;
                    return LRESULT{TRUE};
                  }) == TRUE;
  // On a bad index the text is still empty, so a drop-down list is blanked, while an editable
  // field keeps what was typed.
  if (ok || Kind(combo) == CBS_DROPDOWNLIST) SetField(combo, text);
  return ok;
}

// Notifies only when the state really changes, so closing a closed list, as each loss of focus may
// do, sends no CBN_CLOSEUP.
void Drop(HWND combo, bool open) {
  const bool changed = WithCombo(combo, [&](lq::Node&, ComboState& state) {
                         return LRESULT{std::exchange(state.dropped, open) != open};
                       }) != 0;
  if (changed) lq::NotifyCommand(combo, open ? CBN_DROPDOWN : CBN_CLOSEUP);
}

bool Dropped(HWND combo) {
  return WithCombo(combo, [](lq::Node&, ComboState& state) { return LRESULT{state.dropped}; }) ==
         TRUE;
}

// The user picks an entry.
void Pick(HWND combo, int index, bool fromList) {
  // Must be read before Select overwrites it. Picking the selected entry again sends no
  // CBN_SELCHANGE, but from the list it still sends CBN_SELENDOK and closes.
  const int old = static_cast<int>(
      WithCombo(combo, [](lq::Node&, ComboState& state) { return LRESULT{state.selection}; }));
  if (!Select(combo, index)) return;
  if (index != old) lq::NotifyCommand(combo, CBN_SELCHANGE);
  if (fromList) {
    lq::NotifyCommand(combo, CBN_SELENDOK);
    Drop(combo, false);
  }
}

void Click(HWND combo, LPARAM point) {
  const LONG x = GET_X_LPARAM(point);
  const LONG y = GET_Y_LPARAM(point);
  const LONG closed = lq::PixelsY(kClosedUnits);
  if (y >= closed) {
    if (!Dropped(combo)) return;
    // Rows start right below the field: with a field 24 pixels high, y = 50 gives (50 - 24) / 13 =
    // 2, the third entry.
    Pick(combo, static_cast<int>((y - closed) / kRowPixels), true);
    return;
  }
  SetFocus(combo);
  RECT client{};
  GetClientRect(combo, &client);
  // A drop-down list opens from anywhere in the field; with an edit only the arrow strip at the
  // right does it.
  if (Kind(combo) == CBS_DROPDOWNLIST || x >= client.right - lq::PixelsX(kArrowUnits)) {
    Drop(combo, !Dropped(combo));
  }
}

void Key(HWND combo, WPARAM key) {
  int selection = -1;
  int count = 0;
  WithCombo(combo, [&](lq::Node&, ComboState& state) {
    selection = state.selection;
    count = state.items.Count();
    return LRESULT{0};
  });
  if (key == VK_F4) {
    Drop(combo, !Dropped(combo));
  } else if (key == VK_DOWN && count > 0) {
    // With nothing selected (-1) Down gives entry 0, and so does Up below. At either end the index
    // is clamped to the current one, so Pick sends no CBN_SELCHANGE.
    Pick(combo, std::min(selection + 1, count - 1), false);
  } else if (key == VK_UP && count > 0) {
    Pick(combo, std::max(selection - 1, 0), false);
  }
}

// What the field reports to its combo box.
void FieldNotice(HWND combo, WORD code) {
  if (code == EN_CHANGE) {
    const bool fromUser = WithCombo(combo, [](lq::Node&, ComboState& state) {
                            return LRESULT{!state.settingField};
                          }) == TRUE;
    if (fromUser) {
      lq::NotifyCommand(combo, CBN_EDITUPDATE);
      lq::NotifyCommand(combo, CBN_EDITCHANGE);
    }
  } else if (code == EN_SETFOCUS) {
    lq::NotifyCommand(combo, CBN_SETFOCUS);
  } else if (code == EN_KILLFOCUS) {
    // The list closes first, so the parent gets CBN_CLOSEUP before CBN_KILLFOCUS.
    Drop(combo, false);
    lq::NotifyCommand(combo, CBN_KILLFOCUS);
  }
}

// Gives the editable kinds their child Edit, which takes over the combo's initial text and
// disabled style and leaves the arrow strip free at the right. Later changes of the enabled state
// reach it through WM_ENABLE.
void Create(HWND combo) {
  const DWORD kind = Kind(combo);
  if (kind != CBS_DROPDOWN && kind != CBS_SIMPLE) return;
  RECT client{};
  GetClientRect(combo, &client);
  const DWORD disabled = static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)) & WS_DISABLED;
  // One extra character makes room for the terminator; the resize then cuts the string to the
  // length actually copied.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(combo)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(
      DefWindowProcW(combo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  const HWND edit = CreateWindowExW(
      0, u"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | disabled, 0, 0,
      client.right - lq::PixelsX(kArrowUnits), lq::PixelsY(kClosedUnits), combo,
      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kComboEditId)), nullptr, nullptr);
  WithCombo(combo, [&](lq::Node&, ComboState& state) {
    state.edit = edit;
    return LRESULT{0};
  });
}

LRESULT ComboProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* text = reinterpret_cast<LPCWSTR>(lParam);
  // Going through LONG keeps the low 32 bits as a signed number, so both a full-width -1 and
  // 0xFFFFFFFF become -1.
  const int index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case WM_CREATE:
      Create(combo);
      return 0;
    case CB_ADDSTRING:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        const int at = state.items.Add(text == nullptr ? u"" : text);
        state.selection = lq::ItemList::AfterInsert(state.selection, at);
        return LRESULT{at};
      });
    case CB_INSERTSTRING:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        const int at = state.items.Insert(index, text == nullptr ? u"" : text);
        // A negative result means nothing was inserted, so the selection must stay as it is.
        if (at >= 0) state.selection = lq::ItemList::AfterInsert(state.selection, at);
        return LRESULT{at};
      });
    case CB_DELETESTRING:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        const int left = state.items.Delete(index);
        if (left >= 0) state.selection = lq::ItemList::AfterDelete(state.selection, index);
        return LRESULT{left};
      });
    case CB_RESETCONTENT:
      WithCombo(combo, [](lq::Node&, ComboState& state) {
        state.items.Clear();
        state.selection = -1;
        return LRESULT{0};
      });
      if (Kind(combo) == CBS_DROPDOWNLIST) SetField(combo, u"");
      return 0;
    case CB_GETCOUNT:
      return WithCombo(combo,
                       [](lq::Node&, ComboState& state) { return LRESULT{state.items.Count()}; });
    case CB_GETCURSEL:
      return WithCombo(combo,
                       [](lq::Node&, ComboState& state) { return LRESULT{state.selection}; });
    case CB_SETCURSEL:
      return Select(combo, index) ? index : CB_ERR;
    case CB_GETLBTEXT:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        return lq::CopyItemText(state.items, index, reinterpret_cast<LPWSTR>(lParam));
      });
    case CB_GETLBTEXTLEN:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        // The null buffer asks the helper for the length without copying.
        return lq::CopyItemText(state.items, index, nullptr);
      });
    case CB_GETITEMDATA:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        // An entry whose data is -1 gives the same answer as a bad index, because CB_ERR is -1.
        return state.items.Has(index) ? state.items.At(index).data : CB_ERR;
      });
    case CB_SETITEMDATA:
      return WithCombo(combo, [&](lq::Node&, ComboState& state) {
        if (!state.items.Has(index)) return CB_ERR;
        state.items.At(index).data = lParam;
        return LRESULT{0};
      });
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      const LRESULT at = WithCombo(combo, [&](lq::Node&, ComboState& state) {
        return LRESULT{
            state.items.Find(index, text == nullptr ? u"" : text, message == CB_FINDSTRINGEXACT)};
      });
      // Without a match the selection and the field stay unchanged.
      if (message == CB_SELECTSTRING && at >= 0) Select(combo, static_cast<int>(at));
      return at;
    }
    case CB_SHOWDROPDOWN:
      Drop(combo, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return Dropped(combo) ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (const HWND edit = EditOf(combo)) SendMessageW(edit, EM_LIMITTEXT, wParam, 0);
      return EditOf(combo) != nullptr ? TRUE : CB_ERR;
    case CB_GETEDITSEL:
      return EditOf(combo) != nullptr ? SendMessageW(EditOf(combo), EM_GETSEL, wParam, lParam)
                                      : CB_ERR;
    case CB_SETEDITSEL:
      if (EditOf(combo) == nullptr) return CB_ERR;
      // The two halves of lParam are signed 16-bit positions: 0xFFFF0000 gives start 0 and end -1,
      // which selects the whole text.
      SendMessageW(EditOf(combo), EM_SETSEL, static_cast<WPARAM>(GET_X_LPARAM(lParam)),
                   GET_Y_LPARAM(lParam));
      return TRUE;
    case WM_SETTEXT:
      // A drop-down list refuses outside text, as its field may show only the selected entry.
      if (EditOf(combo) == nullptr) return CB_ERR;
      SetField(combo, text == nullptr ? u"" : text);
      return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      // The edit holds what the user typed; the combo's own node text is not kept up to date with
      // it.
      if (const HWND edit = EditOf(combo)) return SendMessageW(edit, message, wParam, lParam);
      return DefWindowProcW(combo, message, wParam, lParam);
    case WM_COMMAND:
      // Notices sent while the edit is still being created are dropped here, because EditOf is
      // null until Create stores the handle.
      if (reinterpret_cast<HWND>(lParam) == EditOf(combo)) FieldNotice(combo, HIWORD(wParam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      if (const HWND edit = EditOf(combo)) {
        // The focus moves on to the edit, whose EN_SETFOCUS makes FieldNotice send CBN_SETFOCUS.
        // The WM_KILLFOCUS the combo gets from this move is ignored below, so the parent sees no
        // false loss of focus.
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
      } else {
        lq::NotifyCommand(combo, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (EditOf(combo) == nullptr) {
        Drop(combo, false);
        lq::NotifyCommand(combo, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE:
      if (const HWND edit = EditOf(combo)) EnableWindow(edit, static_cast<BOOL>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      Click(combo, lParam);
      return 0;
    case WM_KEYDOWN:
      Key(combo, wParam);
      return 0;
    default:
      return DefWindowProcW(combo, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kComboBoxClass{
    u"ComboBox", ComboProcedure, [](const lq::Node& node) -> std::unique_ptr<lq::ControlState> {
      // CBS_SORT is read once, when the state is made; changing the style later does not change
      // the list's order.
      return std::make_unique<ComboState>((node.style & CBS_SORT) != 0);
    }};

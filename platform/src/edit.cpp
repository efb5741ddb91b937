/*
 * Implements a single-line text field whose text lives in the window's node and whose selection,
 * length limit and modified flag live in a state object beside it. The window procedure turns
 * messages into small edits run on both together; typed characters, deletions and replacements of
 * the selection meet in one function that applies the limit and moves the caret. Such an edit
 * returns what happened, and the parent is notified only after the edit has finished. Selection
 * offsets index the node's text, so code that changes the text must also bring them back within
 * its new length.
 */
#include "platform/edit.h"

#include <algorithm>
#include <string>

#include "platform/keys.h"
#include "platform/text.h"
#include "window_tree.h"

namespace {

constexpr std::size_t kDefaultLimit = 30000;  // single-line edits, as on the target

struct EditState : lq::ControlState {
  // The anchor stays put while the caret moves, so it can lie on either side: anchor 5 with caret
  // 2 selects from 2 to 5. Start and End put the two in order.
  std::size_t anchor = 0;  // the selection runs from anchor to caret
  std::size_t caret = 0;
  std::size_t limit = kDefaultLimit;
  bool modified = false;

  std::size_t Start() const { return std::min(anchor, caret); }
  std::size_t End() const { return std::max(anchor, caret); }
  void Describe(LqWindowState& out) const override {
    const std::string selection = std::to_string(Start()) + "," + std::to_string(End());
    // The text is only digits and a comma, so widening it character by character is enough.
    out.state.emplace_back("selection", std::u16string(selection.begin(), selection.end()));
    if (modified) out.state.emplace_back("modified", u"1");
  }
};

// Full means that the limit cut the new text short or kept it out altogether.
enum class Change { None, Changed, Full };

void Notify(HWND edit, Change change) {
  if (change == Change::Changed) {
    // EN_UPDATE comes before EN_CHANGE, the order in which parents expect them.
    lq::NotifyCommand(edit, EN_UPDATE);
    lq::NotifyCommand(edit, EN_CHANGE);
  } else if (change == Change::Full) {
    lq::NotifyCommand(edit, EN_MAXTEXT);
  }
}

// Puts `text` in place of the selection, as far as the limit allows.
Change Replace(lq::Node& node, EditState& edit, std::u16string_view text, bool limited) {
  const std::size_t start = edit.Start();
  const std::size_t end = edit.End();
  // The selected text is about to go, so only the rest counts against the limit. With a limit of
  // 10, 8 characters of which 3 are selected, and 7 to insert, 5 are kept, 5 fit, and the result
  // is Full.
  const std::size_t kept = node.text.size() - (end - start);
  std::size_t room = text.size();
  // The kept text can already exceed the limit, since WM_SETTEXT ignores it and it can be lowered
  // later; the comparison keeps the unsigned subtraction from wrapping.
  if (limited) room = kept >= edit.limit ? 0 : std::min(room, edit.limit - kept);
  // Nothing to insert and nothing selected leaves the text and the modified flag alone. With a
  // selection the code goes on, which is how deletions work.
  if (room == 0 && start == end) return text.empty() ? Change::None : Change::Full;
  node.text.replace(start, end - start, text.substr(0, room));
  edit.anchor = edit.caret = start + room;
  edit.modified = true;
  return room < text.size() ? Change::Full : Change::Changed;
}

std::u16string Fold(const lq::Node& node, char16_t c) {
  // Only ASCII letters change case; other characters pass as they are.
  if ((node.style & ES_UPPERCASE) != 0 && c >= u'a' && c <= u'z') {
    c = static_cast<char16_t>(c - u'a' + u'A');
  }
  if ((node.style & ES_LOWERCASE) != 0 && c >= u'A' && c <= u'Z') {
    c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return std::u16string(1, c);
}

Change Type(lq::Node& node, EditState& edit, char16_t c) {
  if ((node.style & ES_READONLY) != 0) return Change::None;
  if (c == u'\b') {
    if (edit.anchor == edit.caret) {
      if (edit.caret == 0) return Change::None;
      // Backspace without a selection first selects the character before the caret, then deletes
      // it as a selection would be. In "abc" with the caret at 2, the anchor becomes 1, "b" goes
      // and the caret ends at 1.
      edit.anchor = edit.caret - 1;
    }
    return Replace(node, edit, u"", false);
  }
  if (c < 0x20) return Change::None;
  // The digit rule covers typing only; text set by WM_SETTEXT or EM_REPLACESEL is not filtered.
  if ((node.style & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) return Change::None;
  return Replace(node, edit, Fold(node, c), true);
}

Change Key(lq::Node& node, EditState& edit, WPARAM key) {
  const bool extend = GetKeyState(VK_SHIFT) < 0;
  std::size_t caret = edit.caret;
  switch (key) {
    case VK_DELETE:
      if ((node.style & ES_READONLY) != 0) return Change::None;
      if (edit.anchor == edit.caret) {
        if (edit.caret == node.text.size()) return Change::None;
        // The mirror image of Backspace: the character after the caret is selected, then removed.
        edit.caret = edit.caret + 1;
      }
      return Replace(node, edit, u"", false);
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = node.text.size();
      break;
    case VK_LEFT:
      caret = caret == 0 ? 0 : caret - 1;
      break;
    case VK_RIGHT:
      caret = std::min(caret + 1, node.text.size());
      break;
    default:
      return Change::None;
  }
  edit.caret = caret;
  // With Shift the anchor stays and the selection stretches to the new caret; without it the
  // selection collapses there. Moving from 3 to 4 with Shift selects one character.
  if (!extend) edit.anchor = caret;
  return Change::None;
}

bool InCombo(HWND window) {
  WCHAR name[16];
  // The buffer holds "ComboBox" with room to spare; a longer class name does not match anyway.
  return GetClassNameW(GetParent(window), name, 16) > 0 && LqEqualNoCase(name, u"ComboBox");
}

template <class F>
Change Edit(HWND window, F f) {
  return lq::WithState<EditState>(window, Change::None, f);
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // Setting the text bypasses the limit and the read-only style, and the result counts as
      // unmodified with the caret at the start.
      Edit(window, [&](lq::Node& node, EditState& edit) {
        node.text = text == nullptr ? u"" : text;
        edit.anchor = edit.caret = 0;
        edit.modified = false;
        return Change::Changed;
      });
      Notify(window, Change::Changed);
      return TRUE;
    }
    case WM_CHAR:
      Notify(window, Edit(window, [&](lq::Node& node, EditState& edit) {
               return Type(node, edit, static_cast<char16_t>(wParam));
             }));
      return 0;
    case WM_KEYDOWN:
      // A combo box's field leaves the list's keys to its combo box.
      if ((wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4) && InCombo(window)) {
        return SendMessageW(GetParent(window), message, wParam, lParam);
      }
      Notify(window, Edit(window, [&](lq::Node& node, EditState& edit) {
               return Key(node, edit, wParam);
             }));
      return 0;
    case EM_SETSEL:
      Edit(window, [&](lq::Node& node, EditState& edit) {
        const auto start = static_cast<LONG>(wParam);
        const auto end = static_cast<LONG>(lParam);
        const std::size_t size = node.text.size();
        // A negative start drops the selection at the caret. Start 0 with end -1 selects
        // everything, which is what the dialog manager sends on Tab. Larger positions are cut to
        // the text's length.
        if (start < 0) {
          edit.anchor = edit.caret;
        } else {
          edit.anchor = std::min(static_cast<std::size_t>(start), size);
          edit.caret = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
        }
        return Change::None;
      });
      return 0;
    case EM_GETSEL: {
      DWORD start = 0;
      DWORD end = 0;
      Edit(window, [&](lq::Node&, EditState& edit) {
        start = static_cast<DWORD>(edit.Start());
        end = static_cast<DWORD>(edit.End());
        return Change::None;
      });
      // Both pointers are optional. The return value has only 16 bits for each position, so larger
      // ones are complete only through the pointers.
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
      return MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      Notify(window, Edit(window, [&](lq::Node& node, EditState& edit) {
               // Replacement by message is held back neither by the limit nor by the read-only
               // style, unlike typing.
               return Replace(node, edit, text == nullptr ? u"" : text, false);
             }));
      return 0;
    }
    case EM_LIMITTEXT:
      Edit(window, [&](lq::Node&, EditState& edit) {
        // Zero asks for the largest limit. Lowering the limit does not shorten text already there;
        // it only stops further typing.
        edit.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
        return Change::None;
      });
      return 0;
    case EM_GETLIMITTEXT:
      return lq::WithState<EditState>(window, LRESULT{0}, [](lq::Node&, EditState& edit) {
        return static_cast<LRESULT>(edit.limit);
      });
    case EM_SETREADONLY: {
      const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
      // The style bit is the only record of being read-only; Type and Key test it on each key.
      SetWindowLongW(window, GWL_STYLE,
                     static_cast<LONG>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      return TRUE;
    }
    case EM_GETMODIFY:
      return lq::WithState<EditState>(window, LRESULT{0}, [](lq::Node&, EditState& edit) {
        return edit.modified ? LRESULT{TRUE} : LRESULT{FALSE};
      });
    case EM_SETMODIFY:
      Edit(window, [&](lq::Node&, EditState& edit) {
        edit.modified = wParam != 0;
        return Change::None;
      });
      return 0;
    case WM_GETDLGCODE:
      // Arrows stay with the field to move its caret. Tab, Enter and Escape are not claimed, so
      // the dialog manager handles them, and DLGC_HASSETSEL makes it select the text on arrival.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      Edit(window, [](lq::Node& node, EditState& edit) {
        // The position of the click is not used: the caret goes to the end and any selection is
        // dropped.
        edit.anchor = edit.caret = node.text.size();
        return Change::None;
      });
      return 0;
    case WM_SETFOCUS:
      lq::NotifyCommand(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lq::NotifyCommand(window, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// Ties the class name to the procedure and to the maker of its state; BuildDialog calls the maker
// before adding the window, so the procedure finds an EditState from its first message.
const lq::ControlClass lq::kEditClass{u"Edit", EditProcedure, lq::MakeState<EditState>};

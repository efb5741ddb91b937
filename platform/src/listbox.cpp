/*
 * Implements the list box as a window procedure over a ListBoxState: an ItemList, a selected index
 * and the first row shown. Messages reach that state through WithList, and those that add or
 * remove entries also correct the selection so that it stays on the same entry. Mouse and arrow
 * input goes through Choose, which alone sends LBN_SELCHANGE; selections set by message are not
 * reported. File listings build on the same messages: DlgDirListW empties the box and sends
 * LB_DIR, and AddFiles sends LB_ADDSTRING for each match.
 */
#include "platform/listbox.h"

#include <algorithm>
#include <string>

#include "item_list.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/keys.h"
#include "window_tree.h"

namespace {

// Drawing geometry, hit testing and LB_GETITEMHEIGHT share this height, so a click and
// LB_GETITEMRECT agree on where a row lies.
constexpr LONG kRowPixels = 13;
constexpr UINT kSystemAttribute = 0x4;  // FILE_ATTRIBUTE_SYSTEM

// `selection` is -1 when nothing is selected; `top` is the index of the first row in view and
// stays 0 for an empty list.
struct ListBoxState : lq::ControlState {
  explicit ListBoxState(bool sorted) : items(sorted) {}
  lq::ItemList items;
  int selection = -1;
  int top = 0;

  void Describe(LqWindowState& out) const override {
    out.state.emplace_back("items", items.Joined());
    const std::string selected = std::to_string(selection);
    out.state.emplace_back("selection", std::u16string(selected.begin(), selected.end()));
  }
};

// Only whole rows count: 60 pixels hold 4. The minimum of 1 keeps Reveal from scrolling past the
// selection in a very low box.
LONG VisibleRows(const lq::Node& node) {
  return std::max<LONG>(1, lq::PixelsY(node.rect.bottom - node.rect.top) / kRowPixels);
}

// Keeps the selection in view.
void Reveal(const lq::Node& node, ListBoxState& list) {
  if (list.selection < 0) return;
  const int rows = static_cast<int>(VisibleRows(node));
  if (list.selection < list.top) list.top = list.selection;
  // Scrolls just far enough to make the selection the last visible row: with 4 rows, selection 6
  // and top 0, top becomes 3 and rows 3 to 6 show.
  if (list.selection >= list.top + rows) list.top = list.selection - rows + 1;
}

bool Notifies(HWND box) {
  return (static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)) & LBS_NOTIFY) != 0;
}

// A selection the user made; LBN_SELCHANGE when it changed.
void Choose(HWND box, int index) {
  // The state is changed inside the callback and the parent told after it, so a parent that asks
  // for the selection while handling the notice gets the new one. A row outside the list, such as
  // a click below the last entry, changes nothing.
  const bool changed =
      lq::WithState<ListBoxState>(box, false, [&](lq::Node& node, ListBoxState& list) {
        if (!list.items.Has(index) || index == list.selection) return false;
        list.selection = index;
        Reveal(node, list);
        return true;
      });
  if (changed && Notifies(box)) lq::NotifyCommand(box, LBN_SELCHANGE);
}

// The DDL_ attribute flags have the same bit values as the file attributes, so the two can be
// masked directly. Folders depend on DDL_DIRECTORY alone. With DDL_EXCLUSIVE a file needs at least
// one requested attribute; without it, a read-only, hidden or system file needs each of those
// attributes requested, while the archive bit is ignored. A hidden file with the archive bit is
// thus left out for 0 and listed for DDL_HIDDEN.
bool Listed(DWORD attributes, UINT fileType) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder) return (fileType & DDL_DIRECTORY) != 0;
  const DWORD special = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      kSystemAttribute | FILE_ATTRIBUTE_ARCHIVE);
  if ((fileType & DDL_EXCLUSIVE) != 0) return (special & fileType) != 0;
  const DWORD needed = special & ~FILE_ATTRIBUTE_ARCHIVE;
  return (needed & ~fileType) == 0;
}

// LB_DIR: the count added, or LB_ERR.
LRESULT AddFiles(HWND box, UINT fileType, LPCWSTR spec) {
  if (spec == nullptr || (fileType & DDL_DRIVES) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return LB_ERR;
  }
  std::u16string pattern = spec;
  // A bare folder lists everything in it: "docs\" becomes "docs\*.*".
  if (pattern.empty() || pattern.back() == u'\\') pattern += u"*.*";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  // A pattern that matches no file counts as an empty listing, not as a failure.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LB_ERR;
  LRESULT last = LB_ERR;
  do {
    const std::u16string name = found.cFileName;
    // `continue` in a do-while goes to the condition, so a skipped entry still advances the
    // search.
    if (name == u"." || name == u"..") continue;
    if (!Listed(found.dwFileAttributes, fileType)) continue;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::u16string entry = folder ? u"[" + name + u"]" : name;
    // Sending the message, not calling Add, lets the box sort the entry and move its selection.
    // `last` keeps the index of the latest entry, or LB_ERR if none passed the filter.
    last = SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return last;
}

template <class F>
LRESULT WithList(HWND box, F f) {
  return lq::WithState<ListBoxState>(box, LB_ERR, f);
}

LRESULT ListBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* text = reinterpret_cast<LPCWSTR>(lParam);
  // Going through LONG keeps the low 32 bits, so a wParam of 0xFFFFFFFF reads as -1: the end for
  // LB_INSERTSTRING, no selection for LB_SETCURSEL.
  const int index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case LB_ADDSTRING:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        const int at = list.items.Add(text == nullptr ? u"" : text);
        list.selection = lq::ItemList::AfterInsert(list.selection, at);
        return LRESULT{at};
      });
    case LB_INSERTSTRING:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        const int at = list.items.Insert(index, text == nullptr ? u"" : text);
        // A refused insertion returns -1, which AfterInsert would take as a place before the
        // selection and shift it.
        if (at >= 0) list.selection = lq::ItemList::AfterInsert(list.selection, at);
        return LRESULT{at};
      });
    case LB_DELETESTRING:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        const int left = list.items.Delete(index);
        if (left >= 0) list.selection = lq::ItemList::AfterDelete(list.selection, index);
        // Removing the last rows may leave `top` past the end; it falls back to the last entry, or
        // to 0 when none is left.
        list.top = std::min(list.top, std::max(0, list.items.Count() - 1));
        return LRESULT{left};
      });
    case LB_RESETCONTENT:
      WithList(box, [](lq::Node&, ListBoxState& list) {
        list.items.Clear();
        list.selection = -1;
        list.top = 0;
        return LRESULT{0};
      });
      return 0;
    case LB_GETCOUNT:
      return WithList(box,
                      [](lq::Node&, ListBoxState& list) { return LRESULT{list.items.Count()}; });
    case LB_GETCURSEL:
      return WithList(box, [](lq::Node&, ListBoxState& list) { return LRESULT{list.selection}; });
    case LB_SETCURSEL:
      return WithList(box, [&](lq::Node& node, ListBoxState& list) {
        // An index outside the list clears the selection and still returns LB_ERR, so callers that
        // pass -1 to deselect get that result on success too.
        if (!list.items.Has(index)) {
          list.selection = -1;
          return LB_ERR;
        }
        list.selection = index;
        Reveal(node, list);
        return LRESULT{index};
      });
    case LB_GETTEXT:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        return lq::CopyItemText(list.items, index, reinterpret_cast<LPWSTR>(lParam));
      });
    case LB_GETTEXTLEN:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        return lq::CopyItemText(list.items, index, nullptr);
      });
    case LB_GETITEMDATA:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        return list.items.Has(index) ? list.items.At(index).data : LB_ERR;
      });
    case LB_SETITEMDATA:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        if (!list.items.Has(index)) return LB_ERR;
        list.items.At(index).data = lParam;
        return LRESULT{0};
      });
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
      return WithList(box, [&](lq::Node& node, ListBoxState& list) {
        // The search begins after `index` and wraps; a miss leaves the current selection alone.
        const int at =
            list.items.Find(index, text == nullptr ? u"" : text, message == LB_FINDSTRINGEXACT);
        if (message == LB_SELECTSTRING && at >= 0) {
          list.selection = at;
          Reveal(node, list);
        }
        return LRESULT{at};
      });
    case LB_GETTOPINDEX:
      return WithList(box, [](lq::Node&, ListBoxState& list) { return LRESULT{list.top}; });
    case LB_SETTOPINDEX:
      return WithList(box, [&](lq::Node&, ListBoxState& list) {
        if (!list.items.Has(index)) return LB_ERR;
        list.top = index;
        return LRESULT{0};
      });
    case LB_GETITEMHEIGHT:
      return kRowPixels;
    case LB_GETITEMRECT:
      return WithList(box, [&](lq::Node& node, ListBoxState& list) {
        auto* rect = reinterpret_cast<LPRECT>(lParam);
        if (rect == nullptr || !list.items.Has(index)) return LB_ERR;
        // Positions are relative to the first visible row: index 5 with top 3 gives 26 to 39, and
        // rows scrolled off above get negative values.
        const LONG y = (index - list.top) * kRowPixels;
        *rect = {0, y, lq::PixelsX(node.rect.right - node.rect.left), y + kRowPixels};
        return LRESULT{TRUE};
      });
    case LB_DIR:
      return AddFiles(box, static_cast<UINT>(wParam), text);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(box);
      // The row counts from the visible top: y 30 is row 2, which with top 3 chooses entry 5.
      const LONG row = GET_Y_LPARAM(lParam) / kRowPixels;
      const int top = static_cast<int>(
          WithList(box, [](lq::Node&, ListBoxState& list) { return LRESULT{list.top}; }));
      Choose(box, top + static_cast<int>(row));
      if (message == WM_LBUTTONDBLCLK && Notifies(box)) lq::NotifyCommand(box, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      const auto [selection, count] = [&] {
        int s = -1;
        int c = 0;
        WithList(box, [&](lq::Node&, ListBoxState& list) {
          s = list.selection;
          c = list.items.Count();
          return LRESULT{0};
        });
        return std::pair{s, c};
      }();
      if (count == 0) return 0;
      // With no selection, -1 + 1 makes Down choose the first entry; Up is held at 0 as well.
      if (wParam == VK_DOWN) Choose(box, std::min(selection + 1, count - 1));
      if (wParam == VK_UP) Choose(box, std::max(selection - 1, 0));
      if (wParam == VK_HOME) Choose(box, 0);
      if (wParam == VK_END) Choose(box, count - 1);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Notifies(box))
        lq::NotifyCommand(box, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(box, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kListBoxClass{
    u"ListBox", ListBoxProcedure, [](const lq::Node& node) -> std::unique_ptr<lq::ControlState> {
      // Sorting is fixed from the style at creation; later style changes do not reorder the
      // entries.
      return std::make_unique<ListBoxState>((node.style & LBS_SORT) != 0);
    }};

int DlgDirListW(HWND dialog, LPWSTR pathSpec, int listId, int staticPathId, UINT fileType) {
  const HWND box = GetDlgItem(dialog, listId);
  if (box == nullptr || pathSpec == nullptr) {
    SetLastError(box == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Checked before LB_RESETCONTENT, so a refused call leaves the old entries in place.
  if ((fileType & DDL_DRIVES) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SendMessageW(box, LB_RESETCONTENT, 0, 0);
  // LB_ERR also comes back when files were found but none passed the filter; the end-of-search
  // codes tell that case from a real failure.
  if (SendMessageW(box, LB_DIR, fileType, reinterpret_cast<LPARAM>(pathSpec)) == LB_ERR &&
      GetLastError() != ERROR_NO_MORE_FILES && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return FALSE;
  }
  if (staticPathId != 0) {
    std::u16string folder = pathSpec;
    // Keeps what precedes the last backslash: "a\b\*.txt" gives "a\b", and a pattern without one
    // gives an empty text.
    folder =
        folder.substr(0, folder.rfind(u'\\') == std::u16string::npos ? 0 : folder.rfind(u'\\'));
    SetDlgItemTextW(dialog, staticPathId, folder.c_str());
  }
  return TRUE;
}

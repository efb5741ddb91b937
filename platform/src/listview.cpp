/*
 * Implements a report-style list view, and the header above it, over one ListViewState held by the
 * list window. Selection, focus and tick marks live as bits in each row's state, and SetState
 * changes them and records what changed. Message handlers work on the state inside WithList and
 * pass the recorded changes to Tell afterwards, so the parent is notified once the state is
 * complete. RowRect defines the row geometry that hit testing and LVM_GETITEMRECT share. The
 * header keeps no data: it answers from the columns of its parent.
 */
#include "platform/listview.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "window_tree.h"

namespace {

// RowRect and RowsPerPage both subtract this height unless the style hides the header, and
// WM_CREATE gives it to the header window; the three must agree or clicks land on the wrong row.
constexpr LONG kHeaderPixels = 20;
constexpr LONG kRowPixels = 17;
constexpr LONG kTickPixels = 16;

struct Column {
  std::u16string text;
  int width = 0;
  int format = LVCFMT_LEFT;
};

// `texts` can be shorter than the number of columns, because SetItem lengthens it only when a
// sub-item is written. Readers must check the size and treat a missing text as empty. `state`
// holds the LVIS_ bits together with the tick image index.
struct Row {
  std::vector<std::u16string> texts;  // item, then sub-items
  UINT state = 0;
  LPARAM data = 0;
};

// There is no selected index here: selection and focus are bits of the rows, so they move with
// their rows on insertion and vanish with them on deletion. Only `top` has to be corrected when
// rows are removed.
struct ListViewState : lq::ControlState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extended = 0;
  int top = 0;
  HWND header = nullptr;

  bool Has(int item) const { return item >= 0 && item < static_cast<int>(rows.size()); }
  Row& At(int item) { return rows[static_cast<std::size_t>(item)]; }

  void Describe(LqWindowState& out) const override {
    std::u16string titles;
    for (const Column& column : columns) titles += (titles.empty() ? u"" : u"\t") + column.text;
    out.state.emplace_back("columns", titles);
    std::u16string table;
    std::u16string ticks;
    std::u16string selection = u"-1";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::u16string line;
      for (std::size_t k = 0; k < rows[i].texts.size(); ++k) {
        line += (k == 0 ? u"" : u"\t") + rows[i].texts[k];
      }
      table += (i == 0 ? u"" : u"\n") + line;
      // State image 2 is a ticked box and 1 a clear one, so the record holds one digit per row,
      // "010" for three rows with the middle one ticked.
      ticks += (rows[i].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? u'1' : u'0';
      // Should several rows carry the bit, the last of them is the one recorded.
      if ((rows[i].state & LVIS_SELECTED) != 0) {
        const std::string n = std::to_string(i);
        selection.assign(n.begin(), n.end());
      }
    }
    out.state.emplace_back("rows", table);
    if ((extended & LVS_EX_CHECKBOXES) != 0) out.state.emplace_back("ticked", ticks);
    out.state.emplace_back("selection", selection);
  }
};

template <class F>
LRESULT WithList(HWND list, F f) {
  return lq::WithState<ListViewState>(list, LRESULT{-1}, f);
}

// `capacity` counts the terminator: "Hello" into 4 units is cut to "Hel" and returns 3. A null
// buffer or a capacity of 0 copies nothing.
LRESULT CopyText(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<LRESULT>(n);
}

// A state change, told to the parent: only the states that changed count.
struct Change {
  int item;
  UINT oldState;
  UINT newState;
};

// Sends one LVN_ITEMCHANGED per change in the order recorded, so the parent hears of the row that
// lost the selection before the one that gained it. It is called after WithList has returned, when
// a handler in the parent can query the list and see the final states.
void Tell(HWND list, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    NMLISTVIEW notice{};
    notice.iItem = change.item;
    notice.uOldState = change.oldState;
    notice.uNewState = change.newState;
    notice.uChanged = LVIF_STATE;
    lq::NotifyParent(list, notice.hdr, LVN_ITEMCHANGED);
  }
}

// Sets the states of `mask` on a row; the change, if any, is added to `changes`.
void SetState(ListViewState& list, int item, UINT state, UINT mask, std::vector<Change>& changes) {
  Row& row = list.At(item);
  // Without tick boxes the image bits are not settable, so a request for them alone ends as no
  // change and no notice.
  if ((mask & LVIS_STATEIMAGEMASK) != 0 && (list.extended & LVS_EX_CHECKBOXES) == 0) {
    mask &= ~LVIS_STATEIMAGEMASK;
  }
  // Bits outside `mask` are kept. A focused row (1) given LVIS_SELECTED (2) under mask 3 becomes
  // 2, and the XOR gives 3: both bits changed.
  const UINT updated = (row.state & ~mask) | (state & mask);
  const UINT changed = row.state ^ updated;
  // Stops here for a repeated request, such as a click on the row that is already selected and
  // focused, so the parent gets no notice.
  if (changed == 0) return;
  // A single-selection list: a newly selected row takes the selection from the others.
  if ((updated & ~row.state & LVIS_SELECTED) != 0 || (updated & ~row.state & LVIS_FOCUSED) != 0) {
    // Only the bits this row newly gains are taken from the others. A row that gains focus alone
    // leaves the selection where it was.
    const UINT taken = updated & ~row.state & (LVIS_SELECTED | LVIS_FOCUSED);
    for (int other = 0; other < static_cast<int>(list.rows.size()); ++other) {
      Row& o = list.At(other);
      if (other == item || (o.state & taken) == 0) continue;
      changes.push_back({other, o.state & taken, 0});
      o.state &= ~taken;
    }
  }
  // Recorded before the assignment below, because the old bits are read from `row.state`.
  changes.push_back({item, row.state & changed, updated & changed});
  row.state = updated;
}

UINT Ticked(bool ticked) {
  return INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
}

LRESULT SetItem(ListViewState& list, const LVITEMW& item, std::vector<Change>& changes) {
  // Sub-items are limited by the columns, but sub-item 0 is accepted even before the first column
  // exists, so rows can be filled first.
  if (!list.Has(item.iItem) || item.iSubItem < 0 ||
      item.iSubItem >= std::max<int>(1, static_cast<int>(list.columns.size()))) {
    return FALSE;
  }
  Row& row = list.At(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0) {
    auto& texts = row.texts;
    // Writing sub-item 3 of a row with one text grows it to four, with 1 and 2 left empty.
    if (texts.size() <= static_cast<std::size_t>(item.iSubItem)) {
      texts.resize(static_cast<std::size_t>(item.iSubItem) + 1);
    }
    texts[static_cast<std::size_t>(item.iSubItem)] = item.pszText == nullptr ? u"" : item.pszText;
  }
  // Item data and state belong to the whole row, so they are taken only through sub-item 0; for
  // other sub-items these mask bits are ignored and the call still succeeds.
  if (item.iSubItem == 0 && (item.mask & LVIF_PARAM) != 0) row.data = item.lParam;
  if (item.iSubItem == 0 && (item.mask & LVIF_STATE) != 0) {
    SetState(list, item.iItem, item.state, item.stateMask, changes);
  }
  return TRUE;
}

LRESULT GetItem(ListViewState& list, LVITEMW& item) {
  if (!list.Has(item.iItem)) return FALSE;
  Row& row = list.At(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0) {
    const auto k = static_cast<std::size_t>(item.iSubItem);
    // A sub-item that was never written reads as an empty text, not as a failure.
    CopyText(k < row.texts.size() ? row.texts[k] : u"", item.pszText, item.cchTextMax);
  }
  if ((item.mask & LVIF_PARAM) != 0) item.lParam = row.data;
  // The caller's `stateMask` chooses the bits it gets back; the others read as 0.
  if ((item.mask & LVIF_STATE) != 0) item.state = row.state & item.stateMask;
  return TRUE;
}

// Rows are as wide as all the columns together, so a list without columns has rows of no width and
// HitRow finds none. With a header, item 5 and top 3 give 20 + 2 * 17 = 54 to 71. Rows above `top`
// get positions that overlap the header or are negative.
RECT RowRect(const lq::Node& node, const ListViewState& list, int item) {
  const LONG header = (node.style & LVS_NOCOLUMNHEADER) != 0 ? 0 : kHeaderPixels;
  LONG width = 0;
  for (const Column& column : list.columns) width += column.width;
  const LONG top = header + (item - list.top) * kRowPixels;
  return {0, top, width, top + kRowPixels};
}

LONG RowsPerPage(const lq::Node& node) {
  const LONG header = (node.style & LVS_NOCOLUMNHEADER) != 0 ? 0 : kHeaderPixels;
  // Counts whole rows below the header: a height of 100 pixels leaves 80, which holds 4. At least
  // 1 is returned, so Reveal can bring a row into view however low the window is.
  return std::max<LONG>(1, (lq::PixelsY(node.rect.bottom - node.rect.top) - header) / kRowPixels);
}

// The row under a point of the list, and whether the point is on its tick box.
LVHITTESTINFO HitRow(const lq::Node& node, const ListViewState& list, POINT point) {
  LVHITTESTINFO hit{point, LVHT_NOWHERE, -1, 0};
  // Starting at `top` matters: rows scrolled off above have rectangles that could cover the
  // header, and a point there must not hit them.
  for (int i = list.top; i < static_cast<int>(list.rows.size()); ++i) {
    const RECT r = RowRect(node, list, i);
    // The lower and right edges are excluded, so a point on the border of two rows belongs to the
    // lower one alone.
    if (point.y < r.top || point.y >= r.bottom || point.x < r.left || point.x >= r.right) continue;
    hit.iItem = i;
    // The tick box is the first 16 pixels of the row, and only when the list has tick boxes;
    // otherwise those pixels count as the label.
    const bool onTick = (list.extended & LVS_EX_CHECKBOXES) != 0 && point.x < kTickPixels;
    hit.flags = onTick ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    break;
  }
  return hit;
}

void Reveal(const lq::Node& node, ListViewState& list, int item) {
  const int rows = static_cast<int>(RowsPerPage(node));
  if (item < list.top) list.top = item;
  // Scrolls the least that is needed: with 4 rows per page and top 0, item 9 makes top 6.
  if (item >= list.top + rows) list.top = item - rows + 1;
}

void Click(HWND window, LPARAM at) {
  SetFocus(window);
  std::vector<Change> changes;
  WithList(window, [&](lq::Node& node, ListViewState& list) {
    const LVHITTESTINFO hit = HitRow(node, list, {GET_X_LPARAM(at), GET_Y_LPARAM(at)});
    if (hit.iItem < 0) return LRESULT{0};
    // A click on the tick box flips it and leaves selection and focus alone; a click elsewhere on
    // the row moves both there. A click on no row keeps the selection.
    if (hit.flags == LVHT_ONITEMSTATEICON) {
      const bool ticked = (list.At(hit.iItem).state & LVIS_STATEIMAGEMASK) == Ticked(true);
      SetState(list, hit.iItem, Ticked(!ticked), LVIS_STATEIMAGEMASK, changes);
    } else {
      SetState(list, hit.iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED,
               changes);
    }
    return LRESULT{0};
  });
  Tell(window, changes);
}

void Key(HWND window, WPARAM key) {
  std::vector<Change> changes;
  WithList(window, [&](lq::Node& node, ListViewState& list) {
    int focused = -1;
    for (int i = 0; i < static_cast<int>(list.rows.size()); ++i) {
      if ((list.At(i).state & LVIS_FOCUSED) != 0) focused = i;
    }
    const int count = static_cast<int>(list.rows.size());
    // Leaving early also protects the clamp below, whose upper bound would be -1 for an empty
    // list.
    if (count == 0) return LRESULT{0};
    // Space flips the tick of the focused row. In a list without tick boxes SetState drops the
    // image bits, so the key has no effect.
    if (key == VK_SPACE && focused >= 0) {
      const bool ticked = (list.At(focused).state & LVIS_STATEIMAGEMASK) == Ticked(true);
      SetState(list, focused, Ticked(!ticked), LVIS_STATEIMAGEMASK, changes);
    } else if (key == VK_DOWN || key == VK_UP) {
      // With no focused row, Down gives 0 and Up is raised from -2 to 0, so either key starts at
      // the first row. At the ends the row stays the same and SetState reports nothing.
      const int next = std::clamp(focused + (key == VK_DOWN ? 1 : -1), 0, count - 1);
      SetState(list, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, changes);
      Reveal(node, list, next);
    }
    return LRESULT{0};
  });
  Tell(window, changes);
}

LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(static_cast<LONG>(wParam));
  std::vector<Change> changes;
  LRESULT result = 0;
  switch (message) {
    case WM_CREATE: {
      RECT client{};
      GetClientRect(window, &client);
      // The header is created before the state is entered, and its handle then stored for
      // LVM_GETHEADER.
      const HWND header =
          CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                          kHeaderPixels, window, nullptr, nullptr, nullptr);
      WithList(window, [&](lq::Node&, ListViewState& list) {
        list.header = header;
        return LRESULT{0};
      });
      return 0;
    }
    case LVM_INSERTCOLUMNW:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (column == nullptr || index < 0) return LRESULT{-1};
        // An index past the end appends: 10 in a list of three columns becomes 3, and that is the
        // index returned.
        const int at = std::min(index, static_cast<int>(list.columns.size()));
        Column made;
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr)
          made.text = column->pszText;
        if ((column->mask & LVCF_WIDTH) != 0) made.width = column->cx;
        if ((column->mask & LVCF_FMT) != 0) made.format = column->fmt;
        list.columns.insert(list.columns.begin() + at, made);
        return LRESULT{at};
      });
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (column == nullptr || index < 0 || index >= static_cast<int>(list.columns.size())) {
          return LRESULT{FALSE};
        }
        Column& c = list.columns[static_cast<std::size_t>(index)];
        if (message == LVM_GETCOLUMNW) {
          if ((column->mask & LVCF_TEXT) != 0)
            CopyText(c.text, column->pszText, column->cchTextMax);
          if ((column->mask & LVCF_WIDTH) != 0) column->cx = c.width;
          if ((column->mask & LVCF_FMT) != 0) column->fmt = c.format;
        } else {
          if ((column->mask & LVCF_TEXT) != 0)
            c.text = column->pszText == nullptr ? u"" : column->pszText;
          if ((column->mask & LVCF_WIDTH) != 0) c.width = column->cx;
          if ((column->mask & LVCF_FMT) != 0) c.format = column->fmt;
        }
        return LRESULT{TRUE};
      });
    case LVM_GETCOLUMNWIDTH:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        return index >= 0 && index < static_cast<int>(list.columns.size())
                   ? LRESULT{list.columns[static_cast<std::size_t>(index)].width}
                   : LRESULT{0};
      });
    case LVM_SETCOLUMNWIDTH:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        if (index < 0 || index >= static_cast<int>(list.columns.size())) return LRESULT{FALSE};
        // The width is the low 16 bits of lParam, read as signed.
        list.columns[static_cast<std::size_t>(index)].width = GET_X_LPARAM(lParam);
        return LRESULT{TRUE};
      });
    case LVM_INSERTITEMW:
      result = WithList(window, [&](lq::Node&, ListViewState& list) {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        // A row can be inserted only through its sub-item 0; the other texts are set afterwards.
        if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) return LRESULT{-1};
        const int at = std::min(item->iItem, static_cast<int>(list.rows.size()));
        Row row;
        row.texts.resize(1);
        if ((list.extended & LVS_EX_CHECKBOXES) != 0) row.state = Ticked(false);
        // The row has to be in the list before SetItem runs, since SetItem looks it up by index.
        list.rows.insert(list.rows.begin() + at, row);
        // A copy, since the caller's item is const and its index may have been lowered to the end.
        // The state bit is removed because the state is written directly below: no change is
        // recorded for a new row, and `none` stays empty.
        LVITEMW placed = *item;
        placed.iItem = at;
        placed.mask &= ~LVIF_STATE;
        std::vector<Change> none;
        SetItem(list, placed, none);
        if ((item->mask & LVIF_STATE) != 0) {
          Row& made = list.At(at);
          // Bits outside `stateMask` keep their starting value, so a row inserted as selected
          // still begins with a clear tick box.
          made.state = (made.state & ~item->stateMask) | (item->state & item->stateMask);
        }
        return LRESULT{at};
      });
      return result;
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
      result = WithList(window, [&](lq::Node&, ListViewState& list) {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr) return LRESULT{FALSE};
        LVITEMW change = *item;
        // This message names the row in wParam and uses the structure for the sub-item and the
        // text only, whatever its mask says.
        if (message == LVM_SETITEMTEXTW) {
          change.iItem = index;
          change.mask = LVIF_TEXT;
        }
        return SetItem(list, change, changes);
      });
      Tell(window, changes);
      return result;
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr) return LRESULT{FALSE};
        if (message == LVM_GETITEMW) return GetItem(list, *item);
        // The copy still points at the caller's buffer, so the text arrives there while the
        // caller's other fields stay as they were.
        LVITEMW asked = *item;
        asked.iItem = index;
        asked.mask = LVIF_TEXT;
        if (!GetItem(list, asked)) return LRESULT{0};
        return static_cast<LRESULT>(std::u16string_view(item->pszText).size());
      });
    case LVM_DELETEITEM:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        if (!list.Has(index)) return LRESULT{FALSE};
        list.rows.erase(list.rows.begin() + index);
        list.top = std::min(list.top, std::max(0, static_cast<int>(list.rows.size()) - 1));
        return LRESULT{TRUE};
      });
    case LVM_DELETEALLITEMS:
      return WithList(window, [](lq::Node&, ListViewState& list) {
        list.rows.clear();
        list.top = 0;
        return LRESULT{TRUE};
      });
    case LVM_GETITEMCOUNT:
      return WithList(window, [](lq::Node&, ListViewState& list) {
        return static_cast<LRESULT>(list.rows.size());
      });
    case LVM_SETITEMSTATE:
      result = WithList(window, [&](lq::Node&, ListViewState& list) {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (item == nullptr) return LRESULT{FALSE};
        // -1 addresses all rows, which suits clearing a state. Setting LVIS_SELECTED this way ends
        // with the last row alone selected, as each row takes it from the one before.
        if (index == -1) {
          for (int i = 0; i < static_cast<int>(list.rows.size()); ++i) {
            SetState(list, i, item->state, item->stateMask, changes);
          }
          return LRESULT{TRUE};
        }
        if (!list.Has(index)) return LRESULT{FALSE};
        SetState(list, index, item->state, item->stateMask, changes);
        return LRESULT{TRUE};
      });
      Tell(window, changes);
      return result;
    case LVM_GETITEMSTATE:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        return list.Has(index)
                   ? static_cast<LRESULT>(list.At(index).state & static_cast<UINT>(lParam))
                   : LRESULT{0};
      });
    case LVM_GETNEXTITEM:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        const UINT wanted = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
        // The search starts after `index`, so -1 covers the whole list, and passing each result
        // back walks through the matches. It does not wrap. With neither flag asked for, the next
        // row matches whatever its state.
        for (int i = index + 1; i < static_cast<int>(list.rows.size()); ++i) {
          const UINT state = list.At(i).state;
          const bool selected = (wanted & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED) != 0;
          const bool focused = (wanted & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED) != 0;
          if (selected && focused) return LRESULT{i};
        }
        return LRESULT{-1};
      });
    case LVM_GETITEMRECT:
      return WithList(window, [&](lq::Node& node, ListViewState& list) {
        auto* rect = reinterpret_cast<LPRECT>(lParam);
        if (rect == nullptr || !list.Has(index)) return LRESULT{FALSE};
        *rect = RowRect(node, list, index);
        return LRESULT{TRUE};
      });
    case LVM_HITTEST:
      return WithList(window, [&](lq::Node& node, ListViewState& list) {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (hit == nullptr) return LRESULT{-1};
        *hit = HitRow(node, list, hit->pt);
        return LRESULT{hit->iItem};
      });
    case LVM_ENSUREVISIBLE:
      return WithList(window, [&](lq::Node& node, ListViewState& list) {
        if (!list.Has(index)) return LRESULT{FALSE};
        Reveal(node, list, index);
        return LRESULT{TRUE};
      });
    case LVM_GETTOPINDEX:
      return WithList(window, [](lq::Node&, ListViewState& list) { return LRESULT{list.top}; });
    case LVM_GETCOUNTPERPAGE:
      return WithList(window,
                      [](lq::Node& node, ListViewState&) { return LRESULT{RowsPerPage(node)}; });
    case LVM_GETHEADER:
      return WithList(window, [](lq::Node&, ListViewState& list) {
        return reinterpret_cast<LRESULT>(list.header);
      });
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return WithList(window, [&](lq::Node&, ListViewState& list) {
        // A mask of 0 means that all the bits are replaced. Otherwise only the masked ones change:
        // old 0x4 with mask and value 0x20 gives 0x24.
        const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
        const DWORD old = list.extended;
        list.extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Tick boxes appear clear on every row.
        if ((list.extended & ~old & LVS_EX_CHECKBOXES) != 0) {
          // Runs only when the style is newly switched on, so setting it again keeps the ticks the
          // user has made.
          for (Row& row : list.rows) row.state = (row.state & ~LVIS_STATEIMAGEMASK) | Ticked(false);
        }
        return static_cast<LRESULT>(old);
      });
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return WithList(window, [](lq::Node&, ListViewState& list) {
        return static_cast<LRESULT>(list.extended);
      });
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      Click(window, lParam);
      return 0;
    case WM_KEYDOWN:
      Key(window, wParam);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The header shows the list's columns.
LRESULT HeaderProcedure(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each request is answered from the parent's state, so a changed column needs no update here.
  // The parent must be a list view, because WithList treats its state as a ListViewState.
  const HWND list = GetParent(header);
  switch (message) {
    case HDM_GETITEMCOUNT:
      return WithList(list, [](lq::Node&, ListViewState& state) {
        return static_cast<LRESULT>(state.columns.size());
      });
    case HDM_GETITEMW:
      return WithList(list, [&](lq::Node&, ListViewState& state) {
        auto* item = reinterpret_cast<HDITEMW*>(lParam);
        // The unsigned conversion turns a negative index into a huge one, so the single comparison
        // below refuses both ends.
        const auto index = static_cast<std::size_t>(wParam);
        if (item == nullptr || index >= state.columns.size()) return LRESULT{FALSE};
        if ((item->mask & HDI_TEXT) != 0) {
          CopyText(state.columns[index].text, item->pszText, item->cchTextMax);
        }
        if ((item->mask & HDI_WIDTH) != 0) item->cxy = state.columns[index].width;
        return LRESULT{TRUE};
      });
    default:
      return DefWindowProcW(header, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kListViewClass{WC_LISTVIEWW, ListViewProcedure,
                                          lq::MakeState<ListViewState>};
// The factory returns a null state on purpose: the columns belong to the list.
const lq::ControlClass lq::kHeaderClass{WC_HEADERW, HeaderProcedure, [](const lq::Node&) {
                                          return std::unique_ptr<lq::ControlState>();
                                        }};

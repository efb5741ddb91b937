/*
 * Subclasses the list so that a tooltip can show a row's cells. Mouse moves reach TipsProcedure,
 * which has Track register the row under the pointer as the tooltip's single tool; the tooltip
 * then asks for its text by notification and TipText builds it from the header and the row. The
 * state lives in one heap record hung on the list's GWLP_USERDATA, made at installation and
 * deleted at WM_DESTROY, so no other code may use that slot.
 */
#include "device_tips.h"

#include <string>

#include "platform/dialog.h"
#include "platform/listview.h"
#include "platform/tooltip.h"

namespace {
constexpr int kTipWidth = 500;
constexpr int kTitleCapacity = 80;

// What the list keeps for its tips, in its GWLP_USERDATA.
struct DeviceTips {
  HWND tip = nullptr;
  WNDPROC previous = nullptr;
  UINT_PTR tool = 0;  // the row + 1 the tool stands for; 0 none
  bool widthSet = false;
  std::u16string text;  // replaced on every request
};

DeviceTips* TipsOf(HWND list) {
  return reinterpret_cast<DeviceTips*>(GetWindowLongPtrW(list, GWLP_USERDATA));
}

// The row under a point of the list's client area, among the rows shown; -1 for none.
int RowAt(HWND list, POINT point) {
  RECT client{};
  GetClientRect(list, &client);
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom ||
      count == 0) {
    return -1;
  }
  const auto top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
  // With top 5, 10 rows a page and 12 items, rows 5 to 11 are tested.
  const int last =
      std::min(count, top + static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)));
  for (int row = top; row < last; ++row) {
    // The message reads the wanted part, LVIR_BOUNDS, from the left field before it fills the
    // rectangle.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&bounds));
    if (point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top &&
        point.y < bounds.bottom) {
      return row;
    }
  }
  return -1;
}

void Track(HWND list, DeviceTips& tips, const MSG& move) {
  const int row = RowAt(list, move.pt);
  const UINT_PTR tool = row < 0 ? 0 : static_cast<UINT_PTR>(row) + 1;
  if (tool != tips.tool) {
    // The structure starts with the old tool's id because the delete below needs it; the id, text
    // and rectangle of the new tool are filled in after that.
    TOOLINFOW info{sizeof(TOOLINFOW), 0, list, tips.tool, {}, nullptr, nullptr, 0, nullptr};
    if (tips.tool != 0) SendMessageW(tips.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    tips.tool = tool;
    if (tool != 0) {
      info.uId = tool;
      info.lpszText = LPSTR_TEXTCALLBACKW;
      SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&info.rect));
      SendMessageW(tips.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
  }
  // Relayed even when the tool is unchanged, since the tooltip times and shows its tip from the
  // mouse messages passed to it.
  SendMessageW(tips.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

std::u16string TipText(HWND list, int row) {
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  std::u16string text;
  for (int column = 0; column < columns; ++column) {
    // Both buffers start zeroed, so a cell without text gives an empty string; longer texts are
    // cut to 79 and 255 characters.
    WCHAR title[kTitleCapacity] = {};
    HDITEMW item{HDI_TEXT, 0, title, nullptr, kTitleCapacity, 0, 0};
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
    WCHAR cell[256] = {};
    LVITEMW asked{LVIF_TEXT, row, column, 0, 0, cell, 256, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&asked));
    if (column != 0) text += u'\n';
    text += std::u16string(title) + u": " + cell;
  }
  return text;
}

LRESULT TipsProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  DeviceTips* tips = TipsOf(list);
  if (tips == nullptr) return 0;
  // Copied first because WM_DESTROY deletes the record before the message is passed on.
  const WNDPROC previous = tips->previous;
  if (message == WM_MOUSEMOVE) {
    const MSG move{list, message, wParam, lParam, 0, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
    Track(list, *tips, move);
  } else if (message == WM_MOUSELEAVE) {
    SendMessageW(tips->tip, TTM_POP, 0, 0);
  } else if (message == WM_NOTIFY) {
    auto* request = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (request != nullptr && request->hdr.hwndFrom == tips->tip &&
        request->hdr.code == TTN_NEEDTEXTW) {
      if (!tips->widthSet) {
        SendMessageW(tips->tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);  // tips of several lines
        tips->widthSet = true;
      }
      if (request->hdr.idFrom == 0) return 0;
      // The text is kept in the record because the tooltip uses the pointer after this handler has
      // returned.
      tips->text = TipText(list, static_cast<int>(request->hdr.idFrom) - 1);
      request->lpszText = tips->text.data();
      return 0;
    }
  } else if (message == WM_DESTROY) {
    // The old procedure goes back before the record is deleted, so later messages to the list do
    // not come through here with a dead pointer.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    SetWindowLongPtrW(list, GWLP_USERDATA, 0);
    if (IsWindow(tips->tip)) DestroyWindow(tips->tip);
    delete tips;
  }
  return CallWindowProcW(previous, list, message, wParam, lParam);
}
}  // namespace

void InstallDeviceTips(HWND list) {
  auto* tips = new DeviceTips;
  tips->tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, GetParent(list),
                              nullptr, nullptr, nullptr);
  // The record is attached before the procedure is swapped, as TipsProcedure answers 0 to every
  // message while it finds none.
  SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tips));
  tips->previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TipsProcedure)));
}

// What the tree knows of a window: its items, texts, numbers, visibility, style and place.
#include <algorithm>
#include <string>

#include "platform/dialog.h"
#include "platform/error.h"
#include "window_tree.h"

using lq::FindNode;
using lq::Node;
using lq::TheTree;
using lq::Tree;

// Looks only at the dialog's direct children, in creation order, so the first of several controls
// sharing an id wins. The lock ends with the call, which lets callers send messages to the
// returned handle.
HWND GetDlgItem(HWND dialog, int id) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  if (const Node* node = FindNode(dialog)) {
    for (HWND child : node->children) {
      const Node* control = FindNode(child);
      if (control != nullptr && control->id == id) return child;
    }
  }
  // Reached for an unknown dialog and for an id that no child carries; the two cases give the same
  // error.
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(control);
  // The id counts only for a WS_CHILD window; a top-level or unknown window gives 0, with no error
  // set.
  return node == nullptr || (node->style & WS_CHILD) == 0 ? 0 : node->id;
}

HWND GetParent(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  return node == nullptr ? nullptr : node->parent;
}

// The text goes through WM_SETTEXT, so the window's own procedure decides what to do with it. The
// lock must not be held here: DefWindowProcW takes it again, and std::mutex is not recursive.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) {
  // Ends the buffer before sending, so a procedure that writes nothing still leaves the caller an
  // empty string.
  if (buffer != nullptr && capacity > 0) buffer[0] = u'\0';
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextW(control, text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
  // Needed here too, because a missing control returns before GetWindowTextW could clear the
  // buffer.
  if (buffer != nullptr && capacity > 0) buffer[0] = u'\0';
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : static_cast<UINT>(GetWindowTextW(control, buffer, capacity));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The flag picks how the same bits are read: 0xFFFFFFFF becomes "-1" when signed and
  // "4294967295" otherwise.
  const std::string digits =
      isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set first, so that each early return below reports failure; the returned 0 alone cannot be
  // told from a real zero.
  if (translated != nullptr) *translated = FALSE;
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return 0;
  const int length = GetWindowTextLengthW(control);
  // One more unit than the text holds, for the terminator; the resize then cuts the string to what
  // was really copied.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  // Leading and trailing blanks are skipped; anything else but digits (and a sign when
  // signed) fails, as does a number out of range.
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  std::size_t end = text.size();
  while (end > at && text[end - 1] == u' ') --end;
  bool negative = false;
  if (isSigned && at < end && text[at] == u'-') {
    negative = true;
    ++at;
  }
  // Catches an empty text, one of blanks only, and a lone "-".
  if (at == end) return 0;
  unsigned long long value = 0;
  for (; at < end; ++at) {
    if (text[at] < u'0' || text[at] > u'9') return 0;
    value = value * 10 + static_cast<unsigned>(text[at] - u'0');
    // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit sum cannot wrap, however long the text is.
    if (value > 0xFFFFFFFFull) return 0;
  }
  // The negative side reaches one further: "-2147483648" passes, while "2147483648" fails when
  // signed.
  if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated != nullptr) *translated = TRUE;
  // A negative number comes back as its two's complement bits: "-5" gives 0xFFFFFFFB, which the
  // caller casts to int.
  return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : SendMessageW(control, message, wParam, lParam);
}

int GetClassNameW(HWND window, LPWSTR buffer, int capacity) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  if (node == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Must come before the subtraction below: a capacity of 0 would give -1, which turns into a huge
  // size_t.
  if (buffer == nullptr || capacity <= 0) return 0;
  // The capacity includes the terminator: "Button" with a capacity of 4 copies "But" and returns
  // 3.
  const std::size_t n = std::min(node->windowClass.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(node->windowClass.begin(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}

BOOL IsWindowVisible(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  if (node == nullptr) return FALSE;
  // Climbs from a child to its parent and stops after the first window without WS_CHILD, so a
  // hidden dialog hides its controls but a hidden owner does not hide an owned dialog.
  for (; node != nullptr; node = (node->style & WS_CHILD) != 0 ? FindNode(node->parent) : nullptr) {
    if ((node->style & WS_VISIBLE) == 0) return FALSE;
  }
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  Node* node = FindNode(window);
  if (node == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Read before the switch changes it: the result is the earlier visibility, not success.
  const bool was = (node->style & WS_VISIBLE) != 0;
  switch (command) {
    // Hiding leaves the minimized flag alone, so a minimized window shown again by a default
    // command is still minimized.
    case SW_HIDE:
      node->style &= ~WS_VISIBLE;
      break;
    case SW_MINIMIZE:
      node->minimized = true;
      node->style |= WS_VISIBLE;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      node->minimized = false;
      node->style |= WS_VISIBLE;
      break;
    default:
      node->style |= WS_VISIBLE;
      break;
  }
  // Copies the flag into the style bit, so that GetWindowLongW agrees with IsIconic, which reads
  // the flag.
  if (node->minimized) {
    node->style |= WS_MINIMIZE;
  } else {
    node->style &= ~WS_MINIMIZE;
  }
  return was ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  return node != nullptr && node->minimized ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  if (FindNode(window) == nullptr) return FALSE;
  // Only records the handle; no activation message is sent and focus does not move.
  tree.foreground = window;
  return TRUE;
}

HWND GetForegroundWindow() {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  return tree.foreground;
}

HWND LqForegroundWindow() {
  return GetForegroundWindow();
}

LONG GetWindowLongW(HWND window, int index) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  if (node == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index == GWL_STYLE) return static_cast<LONG>(node->style);
  if (index == GWL_EXSTYLE) return static_cast<LONG>(node->exStyle);
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  Node* node = FindNode(window);
  if (node == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Only the two style words can be reached. Writing one sends no message and leaves the node's
  // other fields, such as minimized, as they were.
  DWORD* slot = index == GWL_STYLE ? &node->style : index == GWL_EXSTYLE ? &node->exStyle : nullptr;
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(std::exchange(*slot, static_cast<DWORD>(value)));
}

// The origin is 0,0 and the size is scaled from dialog units: 100 by 14 units gives 150 by 23
// pixels (22.75 rounded).
BOOL GetClientRect(HWND window, LPRECT rect) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  if (node == nullptr || rect == nullptr) {
    SetLastError(node == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = {0, 0, lq::PixelsX(node->rect.right - node->rect.left),
           lq::PixelsY(node->rect.bottom - node->rect.top)};
  return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  if (node == nullptr || rect == nullptr) {
    SetLastError(node == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Offsets are summed in dialog units and scaled once, to round only once: two offsets of 1 unit
  // make 3 pixels, where scaling each first would make 2 + 2.
  LONG x = 0;
  LONG y = 0;
  for (const Node* at = node; at != nullptr;
       at = (at->style & WS_CHILD) != 0 ? FindNode(at->parent) : nullptr) {
    // The first pass adds the window's own corner, so the sum is already its left and top edge and
    // the far edges need only its width and height.
    x += at->rect.left;
    y += at->rect.top;
  }
  *rect = {lq::PixelsX(x), lq::PixelsY(y), lq::PixelsX(x + node->rect.right - node->rect.left),
           lq::PixelsY(y + node->rect.bottom - node->rect.top)};
  return TRUE;
}

// Each edge is scaled by itself, in place. The dialog is only checked for existence; its font
// plays no part in the scale.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!IsWindow(dialog) || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = {lq::PixelsX(rect->left), lq::PixelsY(rect->top), lq::PixelsX(rect->right),
           lq::PixelsY(rect->bottom)};
  return TRUE;
}

// Focus per thread, enabling, and the order in which the dialog manager moves the focus.
#include "platform/dialog.h"
#include "platform/error.h"
#include "platform/thread.h"
#include "window_tree.h"

using lq::FindNode;
using lq::Node;
using lq::TheTree;
using lq::Tree;

namespace {

bool Focusable(const Node& node) {
  return (node.style & WS_DISABLED) == 0 && (node.style & WS_VISIBLE) != 0;
}

// The dialog's children in order, with their styles.
std::vector<std::pair<HWND, DWORD>> ChildrenOf(HWND dialog) {
  // Returns a copy taken under the lock, so callers can walk it without holding the mutex; it does
  // not follow later changes to the tree.
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  std::vector<std::pair<HWND, DWORD>> out;
  const Node* node = FindNode(dialog);
  if (node == nullptr) return out;
  for (HWND child : node->children) {
    const Node* control = FindNode(child);
    if (control == nullptr) continue;
    DWORD style = control->style;
    // The bit is added to the copy only; the control's own style stays as it is.
    if (!Focusable(*control)) style |= WS_DISABLED;  // marks "cannot take the focus"
    out.emplace_back(child, style);
  }
  return out;
}

bool CanFocus(DWORD style) {
  return (style & WS_DISABLED) == 0;
}

}  // namespace

// Changes the focus record under the tree lock and sends the messages after releasing it, because
// a handler may call back into functions that take the same mutex. Returns the previous focus,
// which is null as well when there was none or the call was refused.
HWND SetFocus(HWND window) {
  const DWORD me = GetCurrentThreadId();
  HWND old = nullptr;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    if (window != nullptr) {
      const Node* node = FindNode(window);
      if (node == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      // A thread can focus only its own, enabled windows. This refusal leaves the last error
      // untouched.
      if (node->thread != me || (node->style & WS_DISABLED) != 0) return nullptr;
    }
    // The first use on a thread creates its entry, with no window in it.
    HWND& focus = tree.focus[me];
    old = focus;
    // Setting the same focus again sends no messages.
    if (old == window) return old;
    focus = window;
    if (window != nullptr) {
      // Only a direct child of a dialog is remembered, so a field inside a combo box does not
      // replace the saved control.
      Node* parent = FindNode(FindNode(window)->parent);
      if (parent != nullptr && parent->dialog) parent->dialog->savedFocus = window;
    }
  }
  // The old window may have been destroyed since it got the focus.
  if (old != nullptr && IsWindow(old)) {
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const auto it = tree.focus.find(GetCurrentThreadId());
  return it == tree.focus.end() ? nullptr : it->second;
}

// The result is the earlier state, not success: TRUE means that the window was disabled before the
// call.
BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  bool hadFocus = false;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Node* node = FindNode(window);
    if (node == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (node->style & WS_DISABLED) != 0;
    // Already in the state asked for, so no message goes out. Enabling an enabled window compares
    // false with false and returns FALSE.
    if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
    node->style = enable ? node->style & ~WS_DISABLED : node->style | WS_DISABLED;
    const auto it = tree.focus.find(node->thread);
    hadFocus = !enable && it != tree.focus.end() && it->second == window;
  }
  if (hadFocus) SetFocus(nullptr);
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  return node != nullptr && (node->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// The dialog's own child that holds `control` (a combo box for its field).
HWND ChildOfDialog(HWND dialog, HWND control) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  // Climbs the parents from the control. If it reaches a window without WS_CHILD, or the top,
  // before finding the dialog, the control is returned unchanged.
  for (const Node* node = FindNode(control); node != nullptr; node = FindNode(node->parent)) {
    if (node->parent == dialog) return node->self;
    if ((node->style & WS_CHILD) == 0) break;
  }
  return control;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  control = ChildOfDialog(dialog, control);
  const auto children = ChildrenOf(dialog);
  const int n = static_cast<int>(children.size());
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (children[static_cast<std::size_t>(i)].first == control) start = i;
  }
  for (int step = 1; step <= n; ++step) {
    // With no known start the walk begins just outside the list: at -1 going forward, so child 0
    // comes first, and at n going back, so child n - 1 does.
    const int from = start < 0 ? (previous ? n : -1) : start;
    // The second addition of n repairs the negative remainder of C++. With 4 children, forward
    // from 3 gives 4 % 4 = 0, and back from 0 gives -1, which becomes 3. Step n arrives at the
    // start again, so every child is tried once.
    const int i = ((previous ? from - step : from + step) % n + n) % n;
    const DWORD style = children[static_cast<std::size_t>(i)].second;
    if ((style & WS_TABSTOP) != 0 && CanFocus(style))
      return children[static_cast<std::size_t>(i)].first;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  control = ChildOfDialog(dialog, control);
  const auto children = ChildrenOf(dialog);
  const int n = static_cast<int>(children.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (children[static_cast<std::size_t>(i)].first == control) at = i;
  }
  // Unlike the tab walk, a group walk needs a starting child, because the control decides which
  // group is meant.
  if (at < 0) return nullptr;
  // The group: from the nearest WS_GROUP at or before the control to the next one.
  int first = at;
  while (first > 0 && (children[static_cast<std::size_t>(first)].second & WS_GROUP) == 0) --first;
  int last = at;
  while (last + 1 < n && (children[static_cast<std::size_t>(last + 1)].second & WS_GROUP) == 0)
    ++last;
  const int size = last - first + 1;
  for (int step = 1; step < size; ++step) {
    // Wraps inside the group only. For children 2 to 5, next from 5 gives offset 4, which wraps to
    // 0 and child 2; previous from 2 gives -1, which wraps to 3 and child 5. The loop stops short
    // of `size`, so the control itself is not tried and is returned when no other can take the
    // focus.
    const int offset = at - first + (previous ? -step : step);
    const int i = first + (offset % size + size) % size;
    if (CanFocus(children[static_cast<std::size_t>(i)].second))
      return children[static_cast<std::size_t>(i)].first;
  }
  return control;
}

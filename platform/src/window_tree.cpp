/*
 * Keeps the windows of all threads in one map and carries out creation, default message handling,
 * parent notification and removal on it. CreateWindowExW builds a node with its class state,
 * AddWindow gets a handle and stores the node under it, and only then is WM_CREATE sent. Code that
 * sends messages first copies what it needs under the lock and lets go, since the receiving
 * procedure may lock the tree again. The walk works likewise: it takes a snapshot, then calls the
 * visitor.
 */
#include "window_tree.h"

#include <algorithm>

#include "child_window.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace lq {

Tree& TheTree() {
  // Allocated once and never deleted, so the tree stays usable for threads and static destructors
  // that run late in process exit.
  static auto* tree = new Tree;
  return *tree;
}

// Takes no lock itself, as its callers already hold it. The pointer survives insertions, because
// std::map does not move its elements, but not the window's removal.
Node* FindNode(HWND window) {
  Tree& tree = TheTree();
  const auto it = tree.nodes.find(window);
  return it == tree.nodes.end() ? nullptr : &it->second;
}

HWND AddWindow(Node node, WNDPROC procedure) {
  const HWND window = LqCreateMessageWindow(procedure);
  if (window == nullptr) return nullptr;
  // Marked before the node is in the tree, so the window is never found there unmarked.
  if ((node.style & WS_CHILD) != 0) MarkChildWindow(window);
  node.self = window;
  // The creating thread owns the window; TreeForgetThread later finds it by this number.
  node.thread = GetCurrentThreadId();
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  // Only a WS_CHILD window joins the parent's list. An owned dialog keeps its owner in parent but
  // is not among the owner's children.
  if (Node* parent = FindNode(node.parent); parent != nullptr && (node.style & WS_CHILD) != 0) {
    parent->children.push_back(window);
  }
  // Comes last because the move empties node, whose parent and style are read just above.
  tree.nodes.emplace(window, std::move(node));
  return window;
}

HWND TopLevelOf(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  Node* node = FindNode(window);
  while (node != nullptr && (node->style & WS_CHILD) != 0) {
    Node* parent = FindNode(node->parent);
    // With the parent gone, the last window reached is the answer, even though it is a child.
    if (parent == nullptr) break;
    node = parent;
  }
  return node == nullptr ? nullptr : node->self;
}

std::vector<HWND> TreeChildren(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(window);
  // Returns a copy, so the caller can destroy children while looping over it although TreeForget
  // shrinks the real list.
  return node == nullptr ? std::vector<HWND>() : node->children;
}

namespace {
// The caller holds the lock. Clears the references other entries hold to the window, but leaves
// its children's nodes in place.
void ForgetLocked(Tree& tree, HWND window) {
  const auto it = tree.nodes.find(window);
  if (it == tree.nodes.end()) return;
  if (Node* parent = FindNode(it->second.parent)) std::erase(parent->children, window);
  for (auto& [thread, focus] : tree.focus) {
    if (focus == window) focus = nullptr;
  }
  if (tree.foreground == window) tree.foreground = nullptr;
  for (auto& [key, other] : tree.nodes) {
    if (other.lastActivePopup == window) other.lastActivePopup = nullptr;
  }
  // Last, since it->second is read above; erasing also frees the node's control and dialog state.
  tree.nodes.erase(it);
}
}  // namespace

void TreeForget(HWND window) {
  ForgetSystemMenu(window);
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  ForgetLocked(tree, window);
}

void TreeForgetThread(DWORD thread) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  // Handles are gathered first, because ForgetLocked erases from the map and would invalidate the
  // loop's iterator.
  std::vector<HWND> gone;
  for (const auto& [window, node] : tree.nodes) {
    if (node.thread == thread) gone.push_back(window);
  }
  for (HWND window : gone) ForgetLocked(tree, window);
  tree.focus.erase(thread);
}

void NotifyCommand(HWND control, WORD code) {
  HWND parent = nullptr;
  int id = 0;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    const Node* node = FindNode(control);
    if (node == nullptr) return;
    parent = node->parent;
    id = node->id;
  }
  if (parent != nullptr) {
    // The id sits in the low word and the code in the high one: id 0x3E9 with code 1 gives
    // 0x000103E9. Only the id's low 16 bits get through.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(control));
  }
}

// The header may be the start of a larger structure owned by the caller, so it is filled in place
// and stays valid while the parent handles the message. The parent's answer is returned; an
// unknown or parentless control gives 0.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  HWND parent = nullptr;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    const Node* node = FindNode(control);
    if (node == nullptr) return 0;
    parent = node->parent;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(node->id);
    header.code = code;
  }
  return parent == nullptr
             ? 0
             : SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

namespace {
constexpr LONG kBaseX = 6;   // pixels per 4 dialog units across
constexpr LONG kBaseY = 13;  // pixels per 8 dialog units down

LONG Scale(LONG value, LONG multiplier, LONG divisor) {
  // Widened first so the product cannot overflow a 32-bit LONG. With 6/4, 7 units give (42 + 2) /
  // 4 = 11 and -7 give -11.
  const long long scaled = static_cast<long long>(value) * multiplier;
  // Rounded to the nearest, halves away from zero, as MulDiv does.
  return static_cast<LONG>(scaled >= 0 ? (scaled + divisor / 2) / divisor
                                       : (scaled - divisor / 2) / divisor);
}
}  // namespace

LONG PixelsX(LONG units) {
  return Scale(units, kBaseX, 4);
}
LONG PixelsY(LONG units) {
  return Scale(units, kBaseY, 8);
}
// Rounding makes this no exact inverse of PixelsX: 1 pixel becomes 1 unit, which becomes 2 pixels.
LONG DialogUnitsX(LONG pixels) {
  return Scale(pixels, 4, kBaseX);
}
LONG DialogUnitsY(LONG pixels) {
  return Scale(pixels, 8, kBaseY);
}

}  // namespace lq

using lq::FindNode;
using lq::Node;
using lq::TheTree;
using lq::Tree;

void LqWalkWindows(HWND root, const std::function<void(const LqWindowState&)>& visit) {
  std::vector<LqWindowState> states;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    std::vector<std::pair<HWND, int>> pending;
    if (root != nullptr) {
      if (FindNode(root) != nullptr) pending.emplace_back(root, 0);
    } else {
      std::vector<HWND> tops;
      for (const auto& [window, node] : tree.nodes) {
        if ((node.style & WS_CHILD) == 0) tops.push_back(window);
      }
      // Handles grow with creation: their order is the order of creation.
      std::sort(tops.begin(), tops.end());
      // Pushed newest first, so that the oldest window is popped and visited first; the children
      // below are reversed for the same reason. Parents come before their children.
      for (auto it = tops.rbegin(); it != tops.rend(); ++it) pending.emplace_back(*it, 0);
    }
    while (!pending.empty()) {
      // A copy, not a reference, because the entry is popped at once.
      const auto [window, depth] = pending.back();
      pending.pop_back();
      const Node* node = FindNode(window);
      if (node == nullptr) continue;
      // Enabled and visible are the window's own style bits, without regard to its ancestors,
      // unlike IsWindowVisible. Focus is compared with that of the window's own thread.
      LqWindowState state{
          window,
          node->parent,
          depth,
          node->windowClass,
          node->id,
          node->style,
          node->exStyle,
          node->text,
          node->rect,
          (node->style & WS_DISABLED) == 0,
          (node->style & WS_VISIBLE) != 0,
          tree.focus.count(node->thread) != 0 && tree.focus.at(node->thread) == window,
          {}};
      // Runs under the lock, so a Describe must not call anything that takes it.
      if (node->state) node->state->Describe(state);
      if ((node->style & WS_CHILD) == 0) {
        std::u16string menu = lq::SystemMenuText(window);
        if (!menu.empty()) state.state.emplace_back("systemMenu", std::move(menu));
      }
      states.push_back(std::move(state));
      for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
        pending.emplace_back(*it, depth + 1);
      }
    }
  }
  // The lock is released by now: the visitor may query, change or destroy windows and still gets
  // the states as they were.
  for (const LqWindowState& state : states) visit(state);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  if (className == nullptr || IS_INTRESOURCE(className) ||
      ((style & WS_CHILD) != 0 && !IsWindow(parent))) {
    SetLastError((style & WS_CHILD) != 0 && className != nullptr ? ERROR_INVALID_WINDOW_HANDLE
                                                                 : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const lq::ControlClass& type = lq::FindControlClass(className);
  Node node;
  node.parent = parent;
  // A known class lends its own spelling of the name; the plain class has none, so the caller's
  // name is kept.
  node.windowClass = type.name.empty() ? std::u16string(className) : std::u16string(type.name);
  // For a child the menu argument carries the control id; for a top-level window it is not used.
  node.id = (style & WS_CHILD) != 0 ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
  node.style = style;
  node.exStyle = exStyle;
  node.text = windowName == nullptr ? u"" : windowName;
  // Edges are converted, not sizes: x 10 with width 20 gives 7 and 20 units.
  node.rect = {lq::DialogUnitsX(x), lq::DialogUnitsY(y), lq::DialogUnitsX(x + width),
               lq::DialogUnitsY(y + height)};
  // The factory sees text, style and place already set, but not self or thread, which AddWindow
  // fills in.
  node.state = type.make(node);
  const HWND window = lq::AddWindow(std::move(node), type.procedure);
  if (window != nullptr) SendMessageW(window, WM_CREATE, 0, 0);
  return window;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Tree& tree = TheTree();
  switch (message) {
    case WM_SETTEXT: {
      std::lock_guard lock(tree.mutex);
      Node* node = FindNode(window);
      if (node == nullptr) return FALSE;
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // A null text clears the window's text.
      node->text = text == nullptr ? u"" : text;
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard lock(tree.mutex);
      const Node* node = FindNode(window);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      const int capacity = static_cast<int>(wParam);
      if (node == nullptr || buffer == nullptr || capacity <= 0) return 0;
      const std::size_t n = std::min(node->text.size(), static_cast<std::size_t>(capacity - 1));
      std::copy_n(node->text.begin(), n, buffer);
      buffer[n] = u'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(tree.mutex);
      const Node* node = FindNode(window);
      return node == nullptr ? 0 : static_cast<LRESULT>(node->text.size());
    }
    case WM_SETICON: {
      std::lock_guard lock(tree.mutex);
      Node* node = FindNode(window);
      if (node == nullptr) return 0;
      // A wParam of 0 means the small icon, kept in slot 1; other values go to slot 0. The
      // previous handle is returned and not destroyed here.
      HANDLE& slot = node->icons[wParam == 0 ? 1 : 0];
      return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HANDLE>(lParam)));
    }
    case WM_CLOSE:
      // Called without the lock, which TreeForget needs to take.
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

// The headless window manager's tree: every dialog and control with its class, id, style,
// text, place in dialog units and its class's own state. One lock guards the tree; window
// procedures and notifications always run without it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window_tree.h"

namespace lq {

struct Node;

// A control class's own state; Describe adds it to a walk's record, Hit says whether a
// point of the control's rectangle (its own pixels) is the control's (a closed combo box
// is only its field).
struct ControlState {
  virtual ~ControlState() = default;
  virtual void Describe(LqWindowState&) const {}
  virtual bool Hit(const Node&, POINT) const { return true; }
};

struct DialogState {
  DLGPROC procedure = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
  int defaultId = 0;  // 0: the first default push button, else IDOK
  WORD pointSize = 0;
  std::u16string typeface;
  HANDLE endEvent = nullptr;
};

struct Node {
  HWND self = nullptr;
  HWND parent = nullptr;  // a control's dialog; a dialog's owner
  DWORD thread = 0;
  std::u16string windowClass;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::u16string text;
  RECT rect{};  // dialog units; a control's in its parent's client area
  std::vector<HWND> children;
  std::unique_ptr<ControlState> state;
  std::unique_ptr<DialogState> dialog;
  HANDLE icons[2] = {};  // big, small (WM_SETICON)
  bool minimized = false;
  bool topmost = false;
  HANDLE systemMenu = nullptr;
  HWND lastActivePopup = nullptr;
};

struct Tree {
  std::mutex mutex;
  std::map<HWND, Node> nodes;
  std::map<DWORD, HWND> focus;  // per thread
  HWND foreground = nullptr;
};

Tree& TheTree();
// The caller holds the lock.
Node* FindNode(HWND window);

template <class S>
S* StateOf(Node* node) {
  return node == nullptr ? nullptr : dynamic_cast<S*>(node->state.get());
}

// Runs f(node, state) under the lock when the window is a control of class state S;
// otherwise returns `fallback`.
template <class S, class F, class R>
R WithState(HWND window, R fallback, F f) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  Node* node = FindNode(window);
  S* state = StateOf<S>(node);
  return state == nullptr ? fallback : f(*node, *state);
}

// Adds a window to the tree, made with the class's procedure; null when that fails.
HWND AddWindow(Node node, WNDPROC procedure);
// The dialog (top-level window) a window belongs to.
HWND TopLevelOf(HWND window);

// Children of a window, in creation order; for DestroyWindow (window.cpp).
std::vector<HWND> TreeChildren(HWND window);
// Takes a destroyed window out of the tree.
void TreeForget(HWND window);
// Takes every window of an ending thread out of the tree.
void TreeForgetThread(DWORD thread);

// WM_COMMAND with a notification code to a control's parent.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to a control's parent; the header's fields are filled in here.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// Dialog units to pixels with the one font the headless manager measures with.
LONG PixelsX(LONG dialogUnits);
LONG PixelsY(LONG dialogUnits);
LONG DialogUnitsX(LONG pixels);
LONG DialogUnitsY(LONG pixels);

// A control class: its window procedure and its state at creation.
struct ControlClass {
  std::u16string_view name;
  WNDPROC procedure;
  std::unique_ptr<ControlState> (*make)(const Node& node);
};
// The class of that name (case-insensitive), or the plain class keeping a text.
const ControlClass& FindControlClass(std::u16string_view name);

template <class S>
std::unique_ptr<ControlState> MakeState(const Node&) {
  return std::make_unique<S>();
}

// The classes, each defined with its procedure.
extern const ControlClass kButtonClass;
extern const ControlClass kStaticClass;
extern const ControlClass kEditClass;
extern const ControlClass kProgressClass;
extern const ControlClass kListBoxClass;
extern const ControlClass kComboBoxClass;
extern const ControlClass kUpDownClass;
extern const ControlClass kToolTipClass;
extern const ControlClass kListViewClass;
extern const ControlClass kHeaderClass;

// A window's system menu as a walk shows it (entries by line, "-" a separator); empty
// without one. And its end with the window (menu.cpp).
std::u16string SystemMenuText(HWND window);
void ForgetSystemMenu(HWND window);

}  // namespace lq

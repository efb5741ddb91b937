// Dialogs: built from templates, modeless or with a modal loop of their own, and the
// default handling of what their procedures leave alone.
#include "platform/dialog.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "window_tree.h"

using lq::FindNode;
using lq::Node;
using lq::TheTree;
using lq::Tree;

namespace {

// The procedure is copied out under the tree lock, which is released on return, so the caller runs
// it without holding the lock. Null means the window is gone or is not a dialog.
DLGPROC ProcedureOf(HWND dialog) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(dialog);
  return node == nullptr || !node->dialog ? nullptr : node->dialog->procedure;
}

// The id the Enter key sends: DM_SETDEFID's, else the first default push button's, else IDOK.
int DefaultId(HWND dialog) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(dialog);
  if (node == nullptr || !node->dialog) return IDOK;
  // Zero stands for "none set", so DM_SETDEFID with 0 brings back the search through the buttons.
  if (node->dialog->defaultId != 0) return node->dialog->defaultId;
  // Only direct children are looked at, in their stored order; with two default push buttons the
  // earlier one wins.
  for (HWND child : node->children) {
    const Node* control = FindNode(child);
    if (control != nullptr && LqEqualNoCase(control->windowClass, u"Button") &&
        (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return control->id;
    }
  }
  return IDOK;
}

// What the dialog does itself with a message its procedure did not handle.
LRESULT DefaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Closing is turned into the Cancel command and destroys nothing here: the dialog's
      // procedure decides whether to call EndDialog.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and must be masked off
      // before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(dialog, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(dialog, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(dialog, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case DM_GETDEFID:
      // The id goes in the low word, so a reader must take LOWORD, as IsDialogMessageW does. The
      // flag is set even for the IDOK fallback.
      return MAKELPARAM(static_cast<WORD>(DefaultId(dialog)), DC_HASDEFID);
    case DM_SETDEFID: {
      Tree& tree = TheTree();
      std::lock_guard lock(tree.mutex);
      if (Node* node = FindNode(dialog); node != nullptr && node->dialog) {
        node->dialog->defaultId = static_cast<int>(wParam);
      }
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam makes wParam the handle of the control to focus. Otherwise
      // wParam is a direction, where nonzero means the previous tab stop.
      HWND next = LOWORD(static_cast<std::uintptr_t>(lParam)) != 0
                      ? reinterpret_cast<HWND>(wParam)
                      : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next != nullptr) SetFocus(next);
      return 0;
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// Offers each message to the dialog's own procedure first. A nonzero answer means handled, and the
// reply is then whatever was stored in DWLP_MSGRESULT; zero hands the message to
// DefaultDialogMessage.
LRESULT DialogWindowProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const DLGPROC procedure = ProcedureOf(dialog);
  if (procedure == nullptr) return DefWindowProcW(dialog, message, wParam, lParam);
  // Cleared before the call so that a handler which stores no result answers 0 and not the result
  // of an earlier message. A message sent to the same dialog from inside the handler clears it
  // too, so a handler stores its result after such sends.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  const INT_PTR handled = procedure(dialog, message, wParam, lParam);
  // For these messages the return value is itself the answer; StartDialog reads the one of
  // WM_INITDIALOG as the wish for the default focus.
  if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return handled;
  // The procedure may have destroyed the dialog while handling the message, so the default
  // handling runs only if the window still exists.
  if (handled == 0 && IsWindow(dialog)) {
    return DefaultDialogMessage(dialog, message, wParam, lParam);
  }
  return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
}

// Makes the dialog and its controls; WM_INITDIALOG is the caller's next step.
HWND BuildDialog(const LqDialogTemplate& dialog, HWND parent, DLGPROC procedure) {
  Node node;
  node.parent = parent;
  node.windowClass = u"#32770";
  // The dialog starts hidden whatever its template says, so that WM_INITDIALOG can fill it in
  // before StartDialog shows it.
  node.style = dialog.style & ~WS_VISIBLE;
  node.exStyle = dialog.exStyle;
  node.text = dialog.caption == nullptr ? u"" : dialog.caption;
  // Templates give a position and a size, the node keeps edges: x 10 with cx 200 gives a right
  // edge of 210.
  node.rect = {dialog.x, dialog.y, dialog.x + dialog.cx, dialog.y + dialog.cy};
  // Having this state is what makes a node a dialog for the rest of the code. It is filled before
  // AddWindow because DialogWindowProcedure looks the procedure up there.
  node.dialog = std::make_unique<lq::DialogState>();
  node.dialog->procedure = procedure;
  node.dialog->pointSize = dialog.pointSize;
  if (dialog.typeface != nullptr) node.dialog->typeface = dialog.typeface;
  const HWND window = lq::AddWindow(std::move(node), DialogWindowProcedure);
  if (window == nullptr) return nullptr;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    if (Node* owner = FindNode(parent)) owner->lastActivePopup = window;
  }
  for (SIZE_T i = 0; i < dialog.itemCount; ++i) {
    const LqDialogItem& item = dialog.items[i];
    const LPCWSTR className = item.windowClass == nullptr ? u"Static" : item.windowClass;
    const lq::ControlClass& type = lq::FindControlClass(className);
    Node control;
    control.parent = window;
    // A class entry without a name leaves the template's own class name in place; a named one
    // supplies its own spelling.
    control.windowClass = type.name.empty() ? std::u16string(className) : std::u16string(type.name);
    control.id = item.id;
    control.style = item.style | WS_CHILD;
    control.exStyle = item.exStyle;
    control.text = item.text == nullptr ? u"" : item.text;
    control.rect = {item.x, item.y, item.x + item.cx, item.y + item.cy};
    // Made last, since the maker is given the control with its style, text and rectangle already
    // set.
    control.state = type.make(control);
    const HWND made = lq::AddWindow(std::move(control), type.procedure);
    // Sent once the control is in the tree. A control that could not be added is skipped and the
    // dialog is built without it.
    if (made != nullptr) SendMessageW(made, WM_CREATE, 0, 0);
  }
  return window;
}

// WM_INITDIALOG, the focus it asks for, and the showing.
void StartDialog(HWND window, DWORD style, LPARAM parameter, bool show) {
  const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  // The first tab stop travels in wParam. A nonzero answer accepts the focus there; zero means the
  // procedure has placed the focus itself.
  const LRESULT focusIt =
      SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter);
  // Ending a modeless dialog from WM_INITDIALOG destroys it at once, so the handle is checked
  // before further use.
  if (!IsWindow(window)) return;
  if (focusIt != 0 && first != nullptr) SetFocus(first);
  if (show) ShowWindow(window, SW_SHOW);
  if ((style & DS_SETFOREGROUND) != 0) SetForegroundWindow(window);
}

// A window that is gone counts as ended and leaves `result` as the caller set it, which keeps the
// modal loop from waiting on a destroyed dialog.
bool Ended(HWND dialog, INT_PTR& result) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const Node* node = FindNode(dialog);
  if (node == nullptr || !node->dialog) return true;
  result = node->dialog->result;
  return node->dialog->ended;
}

}  // namespace

HWND CreateDialogIndirectParamW(HINSTANCE, const LqDialogTemplate* dialog, HWND parent,
                                DLGPROC procedure, LPARAM parameter) {
  if (dialog == nullptr || procedure == nullptr ||
      (dialog->itemCount != 0 && dialog->items == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND window = BuildDialog(*dialog, parent, procedure);
  if (window == nullptr) return nullptr;
  StartDialog(window, dialog->style, parameter, (dialog->style & WS_VISIBLE) != 0);
  SetLastError(ERROR_SUCCESS);
  // The procedure may have destroyed the dialog during WM_INITDIALOG; the caller then gets null
  // and not a dead handle.
  return IsWindow(window) ? window : nullptr;
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM parameter) {
  const LqDialogTemplate* dialog = LqFindDialogTemplate(module, templateName);
  if (dialog == nullptr) return nullptr;
  return CreateDialogIndirectParamW(module, dialog, parent, procedure, parameter);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, const LqDialogTemplate* dialog, HWND parent,
                                DLGPROC procedure, LPARAM parameter) {
  if (dialog == nullptr || procedure == nullptr ||
      (dialog->itemCount != 0 && dialog->items == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const HWND window = BuildDialog(*dialog, parent, procedure);
  if (window == nullptr) return -1;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    // Must be set before StartDialog sends WM_INITDIALOG: EndDialog called from there reads it to
    // choose between recording a result and destroying the window.
    FindNode(window)->dialog->modal = true;
  }
  // Remembered so that an owner already disabled, for instance by an outer modal dialog, is not
  // enabled when this one ends.
  const bool ownerWasEnabled = parent != nullptr && IsWindowEnabled(parent);
  if (ownerWasEnabled) EnableWindow(parent, FALSE);
  StartDialog(window, dialog->style, parameter, true);
  INT_PTR result = 0;
  // Tested before the first wait, so a dialog ended during WM_INITDIALOG returns without needing a
  // message.
  while (!Ended(window, result)) {
    MSG message{};
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      // WM_QUIT is meant for the program's outer loop, so it is posted again with its exit code,
      // and this dialog returns 0.
      PostQuitMessage(static_cast<int>(message.wParam));
      result = 0;
      break;
    }
    // A true answer means the message has been dealt with, dispatching included; dispatching it
    // again here would deliver it twice.
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner is enabled before the dialog is destroyed, because a disabled window cannot take the
  // activation back.
  if (ownerWasEnabled) EnableWindow(parent, TRUE);
  if (IsWindow(window)) DestroyWindow(window);
  if (parent != nullptr && IsWindow(parent)) SetForegroundWindow(parent);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM parameter) {
  const LqDialogTemplate* dialog = LqFindDialogTemplate(module, templateName);
  if (dialog == nullptr) return -1;
  return DialogBoxIndirectParamW(module, dialog, parent, procedure, parameter);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool modal = false;
  {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Node* node = FindNode(dialog);
    if (node == nullptr || !node->dialog) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    modal = node->dialog->modal;
    // A modal dialog is only marked and hidden here; DialogBoxIndirectParamW destroys it after its
    // loop sees the mark. The procedure can therefore keep using its handle after this call, and a
    // second call before then replaces the result.
    if (modal) {
      node->dialog->ended = true;
      node->dialog->result = result;
      node->style &= ~WS_VISIBLE;
    }
  }
  if (!modal) return DestroyWindow(dialog);
  // Wakes the modal loop, which may be waiting for a message.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

SIZE_T LqDialogCount() {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  // Hidden dialogs count too, as do modal ones that have ended but are not yet destroyed.
  return static_cast<SIZE_T>(
      std::count_if(tree.nodes.begin(), tree.nodes.end(),
                    [](const auto& entry) { return entry.second.dialog != nullptr; }));
}

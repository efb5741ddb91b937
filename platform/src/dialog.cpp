// Dialogs and controls keep their state here, keyed by window; the windows themselves are
// message windows whose procedures route to the dialog procedure or the control class.
#include "platform/dialog.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "child_window.h"
#include "platform/error.h"
#include "platform/text.h"

namespace {

struct Control {
  HWND dialog = nullptr;
  int id = 0;
  std::u16string windowClass;
  std::u16string text;
  DWORD style = 0;
  LONG rangeLow = 0;
  LONG rangeHigh = 100;
  LONG position = 0;
  LONG step = 10;
};

struct Dialog {
  DLGPROC procedure = nullptr;
  DWORD style = 0;
  std::u16string caption;
  std::vector<HWND> controls;
  bool visible = false;
};

struct State {
  std::mutex mutex;
  std::map<HWND, Dialog> dialogs;
  std::map<HWND, Control> controls;
  HWND foreground = nullptr;
};

State& TheState() {
  static auto* state = new State;
  return *state;
}

std::u16string Text(LPCWSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(text);
}

int CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}

bool IsProgress(const Control& control) {
  return LqEqualNoCase(control.windowClass, u"msctls_progress32");
}

LONG Clamp(const Control& control, LONG value) {
  return std::clamp(value, std::min(control.rangeLow, control.rangeHigh),
                    std::max(control.rangeLow, control.rangeHigh));
}

LRESULT ProgressMessage(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
  const LONG old = control.position;
  switch (message) {
    case PBM_SETRANGE:
      control.rangeLow = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      control.rangeHigh = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      control.position = Clamp(control, control.position);
      return MAKELPARAM(static_cast<WORD>(old), 0);
    case PBM_SETRANGE32:
      control.rangeLow = static_cast<LONG>(wParam);
      control.rangeHigh = static_cast<LONG>(lParam);
      control.position = Clamp(control, control.position);
      return 0;
    case PBM_GETRANGE:
      return wParam != 0 ? control.rangeLow : control.rangeHigh;
    case PBM_SETPOS:
      control.position = Clamp(control, static_cast<LONG>(wParam));
      return old;
    case PBM_DELTAPOS:
      control.position = Clamp(control, control.position + static_cast<LONG>(wParam));
      return old;
    case PBM_SETSTEP:
      control.step = static_cast<LONG>(wParam);
      return 0;
    case PBM_STEPIT:
      control.position = Clamp(control, control.position + control.step);
      return old;
    case PBM_GETPOS:
      return control.position;
    default:
      return 0;
  }
}

LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const auto it = state.controls.find(window);
  if (it == state.controls.end()) return 0;
  Control& control = it->second;
  switch (message) {
    case WM_SETTEXT:
      control.text = Text(reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(control.text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(control.text.size());
    case WM_DESTROY:
      state.controls.erase(it);
      return 0;
    default:
      return IsProgress(control) ? ProgressMessage(control, message, wParam, lParam) : 0;
  }
}

DLGPROC ProcedureOf(HWND dialog) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const auto it = state.dialogs.find(dialog);
  return it == state.dialogs.end() ? nullptr : it->second.procedure;
}

LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DLGPROC procedure = ProcedureOf(window);
  const LRESULT result = procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
  if (message == WM_DESTROY) {
    std::vector<HWND> controls;
    {
      State& state = TheState();
      std::lock_guard lock(state.mutex);
      const auto it = state.dialogs.find(window);
      if (it != state.dialogs.end()) {
        controls = it->second.controls;
        state.dialogs.erase(it);
      }
      if (state.foreground == window) state.foreground = nullptr;
    }
    for (HWND control : controls) DestroyWindow(control);
  }
  return result;
}

Control* FindControlLocked(State& state, HWND window) {
  const auto it = state.controls.find(window);
  return it == state.controls.end() ? nullptr : &it->second;
}

}  // namespace

HWND CreateDialogIndirectParamW(HINSTANCE, const LqDialogTemplate* dialog, HWND, DLGPROC procedure,
                                LPARAM parameter) {
  if (dialog == nullptr || procedure == nullptr ||
      (dialog->itemCount != 0 && dialog->items == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND window = LqCreateMessageWindow(DialogProcedure);
  if (window == nullptr) return nullptr;
  State& state = TheState();
  std::vector<HWND> controls;
  for (SIZE_T i = 0; i < dialog->itemCount; ++i) {
    const LqDialogItem& item = dialog->items[i];
    const HWND control = LqCreateMessageWindow(ControlProcedure);
    if (control == nullptr) continue;
    lq::MarkChildWindow(control);
    Control made;
    made.dialog = window;
    made.id = item.id;
    made.windowClass = Text(item.windowClass);
    made.text = Text(item.text);
    made.style = item.style;
    std::lock_guard lock(state.mutex);
    state.controls[control] = std::move(made);
    controls.push_back(control);
  }
  {
    std::lock_guard lock(state.mutex);
    Dialog& made = state.dialogs[window];
    made.procedure = procedure;
    made.style = dialog->style;
    made.caption = Text(dialog->caption);
    made.controls = controls;
  }
  const HWND focus = controls.empty() ? nullptr : controls.front();
  procedure(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), parameter);
  if (IsWindow(window) && (dialog->style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOW);
  if (IsWindow(window) && (dialog->style & DS_SETFOREGROUND) != 0) SetForegroundWindow(window);
  SetLastError(ERROR_SUCCESS);
  return window;
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM parameter) {
  const LqDialogTemplate* dialog = LqFindDialogTemplate(module, templateName);
  if (dialog == nullptr) return nullptr;
  return CreateDialogIndirectParamW(module, dialog, parent, procedure, parameter);
}

BOOL EndDialog(HWND dialog, INT_PTR) {
  return ProcedureOf(dialog) != nullptr ? DestroyWindow(dialog) : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const auto it = state.dialogs.find(dialog);
  if (it != state.dialogs.end()) {
    for (HWND control : it->second.controls) {
      const Control* found = FindControlLocked(state, control);
      if (found != nullptr && found->id == id) return control;
    }
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const Control* found = FindControlLocked(state, control);
  return found == nullptr ? 0 : found->id;
}

HWND GetParent(HWND window) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const Control* found = FindControlLocked(state, window);
  return found == nullptr ? nullptr : found->dialog;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  State& state = TheState();
  {
    std::lock_guard lock(state.mutex);
    const auto it = state.dialogs.find(window);
    if (it != state.dialogs.end()) {
      it->second.caption = Text(text);
      return TRUE;
    }
  }
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) {
  State& state = TheState();
  {
    std::lock_guard lock(state.mutex);
    const auto it = state.dialogs.find(window);
    if (it != state.dialogs.end()) return CopyOut(it->second.caption, buffer, capacity);
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity),
                                       reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextW(control, text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    CopyOut(u"", buffer, capacity);
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, buffer, capacity));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : SendMessageW(control, message, wParam, lParam);
}

int GetClassNameW(HWND window, LPWSTR buffer, int capacity) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (state.dialogs.count(window) != 0) return CopyOut(u"#32770", buffer, capacity);
  const Control* found = FindControlLocked(state, window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyOut(found->windowClass, buffer, capacity);
}

BOOL IsWindowVisible(HWND window) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const auto it = state.dialogs.find(window);
  if (it != state.dialogs.end()) return it->second.visible ? TRUE : FALSE;
  const Control* found = FindControlLocked(state, window);
  if (found == nullptr) return FALSE;
  const auto parent = state.dialogs.find(found->dialog);
  return parent != state.dialogs.end() && parent->second.visible && (found->style & WS_VISIBLE) != 0
             ? TRUE
             : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  const auto it = state.dialogs.find(window);
  if (it == state.dialogs.end()) return FALSE;
  const bool was = it->second.visible;
  it->second.visible = command != SW_HIDE;
  return was ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.foreground = window;
  return TRUE;
}

LONG GetWindowLongW(HWND window, int index) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (index != GWL_STYLE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const auto it = state.dialogs.find(window);
  if (it != state.dialogs.end()) return static_cast<LONG>(it->second.style);
  const Control* found = FindControlLocked(state, window);
  return found == nullptr ? 0 : static_cast<LONG>(found->style);
}

SIZE_T LqDialogCount() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.dialogs.size();
}

HWND LqForegroundWindow() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.foreground;
}

/*
 * Records help requests instead of opening a help viewer. WinHelpW checks the command, works out
 * the topic and stores the request as the latest one; LqLastHelpRequest returns a copy of it. Both
 * go through one shared state under its mutex, and a refused call leaves that state unchanged.
 */
#include "platform/help.h"

#include <mutex>

#include "platform/dialog.h"
#include "platform/error.h"

namespace {

struct HelpState {
  std::mutex mutex;
  LqHelpRequest last;
};

HelpState& State() {
  static HelpState state;
  return state;
}

// The topic of the control in a table of (control id, topic) pairs ended by (0, 0).
LONG TopicOf(int controlId, const DWORD* pairs) {
  if (pairs == nullptr) return 0;
  // Only a pair with both values 0 ends the table. With the values 100, 7, 101, 9, 0, 0 control
  // 101 gives topic 9, and control 102 gives 0.
  for (; pairs[0] != 0 || pairs[1] != 0; pairs += 2) {
    if (static_cast<int>(pairs[0]) == controlId) return static_cast<LONG>(pairs[1]);
  }
  return 0;
}

}  // namespace

BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  if (helpFile == nullptr && command != HELP_QUIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LqHelpRequest request;
  if (helpFile != nullptr) request.file = helpFile;
  request.command = command;
  switch (command) {
    case HELP_CONTEXT:
      request.topic = static_cast<LONG>(data);
      break;
    case HELP_WM_HELP:
    case HELP_CONTEXTMENU:
      request.controlId = GetDlgCtrlID(window);
      request.topic = TopicOf(request.controlId, reinterpret_cast<const DWORD*>(data));
      break;
    case HELP_FINDER:
    case HELP_QUIT:
      break;
    default:
      SetLastError(ERROR_INVALID_FUNCTION);
      return FALSE;
  }
  HelpState& state = State();
  std::lock_guard lock(state.mutex);
  // Counted under the lock from the stored request, so simultaneous calls get different numbers.
  request.count = state.last.count + 1;
  state.last = std::move(request);
  return TRUE;
}

LqHelpRequest LqLastHelpRequest() {
  HelpState& state = State();
  std::lock_guard lock(state.mutex);
  return state.last;
}

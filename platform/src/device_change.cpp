// The drive-change broadcast: one WM_DEVICECHANGE per top-level window, sent in turn.
#include "platform/device_change.h"

#include <vector>

#include "platform/error.h"
#include "platform/window.h"

namespace {

BOOL Collect(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

}  // namespace

DWORD LqBroadcastVolumeChange(DWORD event, DWORD unitMask) {
  if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || unitMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  DWORD reached = 0;
  for (const HWND window : windows) {
    // A fresh copy for each window: a handler may scribble on what it was given.
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, unitMask, 0};
    if (!IsWindow(window)) continue;
    SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
    ++reached;
  }
  SetLastError(ERROR_SUCCESS);
  return reached;
}

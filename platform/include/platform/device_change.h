// Drives coming and going, as the system tells a program's windows of them.
// When a volume arrives or goes, every top-level window of the process (see EnumWindows in
// window.h; dialogs and message windows, not the controls inside a dialog) is sent
// WM_DEVICECHANGE with the event in wParam (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE)
// and a DEV_BROADCAST_VOLUME in lParam, valid only while the window handles the message.
// The message is sent, not posted: each window's thread handles it in its message loop, and
// the sender waits for every window in turn.
// Supported:
// - LqBroadcastVolumeChange: what the platform calls when a drive
//   letter appears or disappears; tests call it as a plug or unplug would.
#pragma once

#include "platform/types.h"

inline constexpr UINT WM_DEVICECHANGE = 0x0219;

inline constexpr DWORD DBT_DEVICEARRIVAL = 0x8000;
inline constexpr DWORD DBT_DEVICEREMOVECOMPLETE = 0x8004;

inline constexpr DWORD DBT_DEVTYP_VOLUME = 0x00000002;

// dbcv_flags: the change concerns the medium (not the drive), or a network volume.
inline constexpr WORD DBTF_MEDIA = 0x0001;
inline constexpr WORD DBTF_NET = 0x0002;

// What every broadcast starts with; dbch_devicetype tells which structure it is.
struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

struct DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;  // DBT_DEVTYP_VOLUME
  DWORD dbcv_reserved;
  DWORD dbcv_unitmask;  // bit k: drive letter "A" + k
  WORD dbcv_flags;
};
using PDEV_BROADCAST_VOLUME = DEV_BROADCAST_VOLUME*;

static_assert(sizeof(DEV_BROADCAST_HDR) == 12);
static_assert(sizeof(DEV_BROADCAST_VOLUME) == 20);

// Sends WM_DEVICECHANGE with `event` and a volume broadcast of `unitMask` to every
// top-level window of this process, one after the other. Returns the number of windows it
// reached; 0 (ERROR_INVALID_PARAMETER) for another event or an empty mask.
LQ_PLATFORM_API DWORD LqBroadcastVolumeChange(DWORD event, DWORD unitMask);

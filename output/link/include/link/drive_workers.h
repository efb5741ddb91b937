// Workers that follow drives coming and going. Each frees its argument.
#pragma once

#include "link/usb_dev_manager.h"
#include "platform/device_change.h"

struct DriveChange {
  CUsbDevManager* manager;
  DWORD eventCode;  // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
  DWORD unitMask;   // bit k: drive letter "A" + k
  HWND window;      // receives WM_DEVICES_CHANGED
};

struct EjectRequest {
  CUsbDevManager* manager;
  HWND window;
  WCHAR driveLetter;
};

// Argument: a DriveChange made with new.
UINT DriveChangeWorker(LPVOID change);
// Argument: an EjectRequest made with new.
UINT EjectWorker(LPVOID request);

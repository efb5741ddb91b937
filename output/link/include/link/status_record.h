// How transfer workers report to the window: WM_TRANSFER_STATUS is posted with a status
// code and the machine's StatusRecord; WM_DEVICES_CHANGED is sent when the machine list
// changed, after the device manager's lock was released.
#pragma once

#include <atomic>

#include "platform/types.h"
#include "platform/window.h"

inline constexpr UINT WM_DEVICES_CHANGED = WM_USER + 400;
inline constexpr UINT WM_TRANSFER_STATUS = WM_USER + 500;
static_assert(WM_DEVICES_CHANGED == 0x590 && WM_TRANSFER_STATUS == 0x5F4);

// The window reads it while the worker goes on, so its fields are atomic.
struct StatusRecord {
  std::atomic<BYTE> deviceId{0};
  std::atomic<HANDLE> ackEvent{nullptr};  // signalled by the window after a progress message
  std::atomic<DWORD> bytesDone{0};
};

// Status codes (wParam).
inline constexpr WPARAM kTransferStarted = 0;
inline constexpr WPARAM kTransferWindowSent = 1;
inline constexpr WPARAM kTransferDataSent = 2;
inline constexpr WPARAM kTransferBorderStarted = 3;
inline constexpr WPARAM kTransferBorderSent = 4;
inline constexpr WPARAM kTransferStoreStarted = 5;
inline constexpr WPARAM kTransferChunkStored = 6;
inline constexpr WPARAM kTransferFileStored = 7;
inline constexpr WPARAM kTransferCancelled = 8;
inline constexpr WPARAM kTransferOpenError = 80;
inline constexpr WPARAM kTransferDeclined = 81;
inline constexpr WPARAM kTransferWriteError = 84;

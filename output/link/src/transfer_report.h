// The worker side of a machine's StatusRecord.
#pragma once

#include "link/usb_dev_manager.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/window.h"

class TransferReport {
 public:
  // Fills the record; with an event when the window is to acknowledge progress.
  TransferReport(DeviceRecord& device, bool withEvent)
      : device_(device), status_(device.manager->TransferStatus(device)) {
    status_.deviceId = device.deviceId;
    status_.ackEvent = withEvent ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    status_.bytesDone = 0;
  }

  void Post(WPARAM code) {
    PostMessageW(device_.notifyWindow, WM_TRANSFER_STATUS, code,
                 reinterpret_cast<LPARAM>(&status_));
  }
  void SetBytesDone(DWORD bytes) { status_.bytesDone = bytes; }

  // Gives the window time to take the last message, then closes the event.
  void AwaitAcknowledgement(DWORD milliseconds) {
    if (HANDLE event = status_.ackEvent.exchange(nullptr)) {
      WaitForSingleObject(event, milliseconds);
      CloseHandle(event);
    }
  }

 private:
  DeviceRecord& device_;
  StatusRecord& status_;
};

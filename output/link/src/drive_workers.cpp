/*
 * Keeps the machine lists in step with drives that arrive or go, on threads of their own. Each
 * worker owns its request, changes the lists under the manager's lock and then sends the window a
 * message. The request is freed before ThreadEnded, after which the manager may be destroyed.
 */
#include "link/drive_workers.h"

#include <memory>

#include "platform/window.h"

UINT DriveChangeWorker(LPVOID parameter) {
  std::unique_ptr<DriveChange> change(static_cast<DriveChange*>(parameter));
  CUsbDevManager& manager = *change->manager;
  for (int k = 0; k < 25; ++k) {
    // Bit 0 is drive A, so a mask of 0x10 gives k = 4 and drive E.
    if ((change->unitMask & (1u << k)) == 0) continue;
    const auto letter = static_cast<WCHAR>(u'A' + k);
    if (change->eventCode == DBT_DEVICEARRIVAL) {
      // The drive needs a moment before its volume answers.
      Sleep(1000);
      // Probed without the lock, because a probe can take seconds or wait for the user's answer.
      const BYTE id = manager.ProbeDrive(letter);
      if (id == 0) continue;
      manager.Lock();
      manager.AddDevice(id);
      manager.Unlock();
    } else if (change->eventCode == DBT_DEVICEREMOVECOMPLETE) {
      manager.Lock();
      manager.DropMachineOnDrive(letter);
      manager.Unlock();
    } else {
      continue;
    }
    // Only after the lock is let go: the window takes it while it handles the message.
    SendMessageW(change->window, WM_DEVICES_CHANGED, 0, 0);
  }
  change.reset();
  manager.ThreadEnded();
  return 0;
}

UINT EjectWorker(LPVOID parameter) {
  std::unique_ptr<EjectRequest> request(static_cast<EjectRequest*>(parameter));
  CUsbDevManager& manager = *request->manager;
  manager.Lock();
  manager.DropMachineOnDrive(request->driveLetter);
  manager.Unlock();
  SendMessageW(request->window, WM_DEVICES_CHANGED, 0, 0);
  request.reset();
  manager.ThreadEnded();
  return 0;
}

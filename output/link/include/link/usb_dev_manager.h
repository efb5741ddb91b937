// The device manager: one record per machine ID 1-25 for the whole run, the lists of
// present, free and chosen machines, discovery of machines among the removable drives,
// and the mailbox commands and status waits addressed by machine ID.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "link/device_record.h"
#include "link/status_record.h"
#include "platform/mfc.h"
#include "platform/sync.h"

class CVepFile;

// A drive whose machine the last scan found (its mailbox carries the signature) but could
// not take into the list, and why.
struct UnidentifiedDrive {
  WCHAR driveLetter = 0;
  std::u16string reason;
};

class CUsbDevManager : public CObject {
 public:
  CUsbDevManager();
  // Stops the status monitors, waits for the workers, closes the mailboxes and deletes
  // the machines' copies of the job data.
  ~CUsbDevManager() override;

  CUsbDevManager(const CUsbDevManager&) = delete;
  CUsbDevManager& operator=(const CUsbDevManager&) = delete;

  DeviceRecord* DeviceById(UINT id);
  DeviceRecord* FindByDrive(WCHAR driveLetter);
  BYTE FreeId();
  DeviceRecord* FirstDevice();
  DeviceRecord* NextDevice(DeviceRecord* record);
  void Choose(DeviceRecord* record);
  void Unchoose(DeviceRecord* record);
  DeviceRecord* FirstChosen();
  DeviceRecord* NextChosen(DeviceRecord* record);
  void ForEachChosen(HWND window, void (*function)(HWND, DeviceRecord*));
  void Lock();
  void Unlock();

  // Discovery.
  int ScanMachines();
  BYTE ProbeDrive(WCHAR driveLetter);
  // Of the last ScanMachines, in the order of the drives.
  const std::vector<UnidentifiedDrive>& UnidentifiedDrives() const { return unidentified_; }
  bool AddDevice(BYTE id);
  void RemoveDevice(DeviceRecord* record);
  void DropMachine(DeviceRecord* record);
  void DropMachineOnDrive(WCHAR driveLetter);

  // Mailbox commands by machine ID; an ID without record fails.
  bool SendCommand(UINT id, const BYTE* bytes, int count);
  bool WaitStatus(UINT id, BYTE expected, DWORD interval, int tries);

  StatusRecord& TransferStatus(const DeviceRecord& record) {
    return transferStatus_[record.deviceId - 1];
  }

  // Every thread that uses the records counts itself in and out, so the manager outlives
  // them all.
  void ThreadStarted() { ++threads_; }
  void ThreadEnded() { --threads_; }

  std::atomic<std::int32_t> listChanged{1};
  std::atomic<std::int32_t> startGate{0};
  DeviceRecord* currentDevice = nullptr;

 private:
  void ResetLists();
  // ProbeDrive, saying in `failure` why a drive with a machine's mailbox gave no ID.
  BYTE ProbeDrive(WCHAR driveLetter, std::u16string& failure);
  BYTE LockedFreeId();
  bool StartStatusMonitor(DeviceRecord& record);
  void Retire(CVepFile* mailbox);
  void Retire(HANDLE pollEvent);

  CRITICAL_SECTION lock_;
  DeviceRecord records_[kMaxMachines];
  RecordLink presentHead_;
  RecordLink freeHead_;
  RecordLink chosenHead_;
  StatusRecord transferStatus_[kMaxMachines];
  // Mailboxes and poll events of removed machines: a monitor or worker may still hold
  // them, so they go only with the manager.
  std::mutex retiredLock_;
  std::vector<CVepFile*> retiredMailboxes_;
  std::vector<HANDLE> retiredEvents_;
  std::atomic<int> threads_{0};
  std::vector<UnidentifiedDrive> unidentified_;
};

// The mailbox operations on one record.
bool SendCommand(DeviceRecord& record, const BYTE* bytes, int count);
bool WaitStatus(DeviceRecord& record, BYTE expected, DWORD interval, int tries);

// The worker that reads the status slot of one machine while waiters ask for it.
UINT StatusMonitor(LPVOID record);

// The manager's lists and the look-ups every part of the program uses.
#include "link/usb_dev_manager.h"

// Only the low byte of the ID counts, so 0x103 means machine 3, which is records_[2]. An ID of 0
// or above kMaxMachines gives null.
DeviceRecord* CUsbDevManager::DeviceById(UINT id) {
  const UINT n = id & 0xFF;
  if (n < 1 || n > kMaxMachines) return nullptr;
  return &records_[n - 1];
}

DeviceRecord* CUsbDevManager::FindByDrive(WCHAR driveLetter) {
  for (DeviceRecord* record = FirstDevice(); record != nullptr; record = NextDevice(record)) {
    if (record->driveLetter == driveLetter) return record;
  }
  return nullptr;
}

// The ID is only looked up, not reserved: it stays free until AddDevice moves its record. 0 means
// that no record is free.
BYTE CUsbDevManager::FreeId() {
  return freeHead_.next == &freeHead_ ? 0 : freeHead_.next->record->deviceId;
}

DeviceRecord* CUsbDevManager::FirstDevice() {
  return presentHead_.next == &presentHead_ ? nullptr : presentHead_.next->record;
}

// The record must still be in the present list. One that RemoveDevice has moved is last in the
// free list, whose head carries a null record, so a walk would end early.
DeviceRecord* CUsbDevManager::NextDevice(DeviceRecord* record) {
  RecordLink* next = record->listLink.next;
  return next == &presentHead_ ? nullptr : next->record;
}

void CUsbDevManager::Choose(DeviceRecord* record) {
  record->chosenLink.LinkBefore(chosenHead_);
}

void CUsbDevManager::Unchoose(DeviceRecord* record) {
  record->chosenLink.Unlink();
}

DeviceRecord* CUsbDevManager::FirstChosen() {
  return chosenHead_.next == &chosenHead_ ? nullptr : chosenHead_.next->record;
}

DeviceRecord* CUsbDevManager::NextChosen(DeviceRecord* record) {
  RecordLink* next = record->chosenLink.next;
  return next == &chosenHead_ ? nullptr : next->record;
}

// The next record is looked up after the function returns, so the function must not unchoose the
// record it is given.
void CUsbDevManager::ForEachChosen(HWND window, void (*function)(HWND, DeviceRecord*)) {
  for (DeviceRecord* record = FirstChosen(); record != nullptr; record = NextChosen(record)) {
    function(window, record);
  }
}

void CUsbDevManager::Lock() {
  EnterCriticalSection(&lock_);
}

void CUsbDevManager::Unlock() {
  LeaveCriticalSection(&lock_);
}

// Links are overwritten, not undone one by one, so the heads must be emptied before the records
// are linked in. Records join in ascending order, which makes ID 1 the first that FreeId gives.
void CUsbDevManager::ResetLists() {
  presentHead_.next = presentHead_.prev = &presentHead_;
  freeHead_.next = freeHead_.prev = &freeHead_;
  chosenHead_.next = chosenHead_.prev = &chosenHead_;
  currentDevice = nullptr;
  for (int k = 0; k < kMaxMachines; ++k) {
    DeviceRecord& record = records_[k];
    record.listLink.next = record.listLink.prev = &record.listLink;
    record.chosenLink.next = record.chosenLink.prev = &record.chosenLink;
    record.ResetToFree();
    record.deviceId = static_cast<BYTE>(k + 1);
    record.listLink.LinkBefore(freeHead_);
  }
}

// Machines coming and going: records move between the free and the present list.
#include "link/job_intake.h"
#include "link/stored_copy.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"
#include "platform/file.h"
#include "platform/mfc.h"

// The list heads carry no record. The records get their manager and back pointers here once, since
// ResetLists renews only the links and the state.
CUsbDevManager::CUsbDevManager() {
  InitializeCriticalSection(&lock_);
  presentHead_.record = freeHead_.record = chosenHead_.record = nullptr;
  for (DeviceRecord& record : records_) {
    record.manager = this;
    record.listLink.record = &record;
    record.chosenLink.record = &record;
  }
  ResetLists();
}

// The order matters: threads are told to stop and woken, then waited for, and only then are the
// mailboxes and events they use freed.
CUsbDevManager::~CUsbDevManager() {
  for (DeviceRecord& record : records_) {
    record.cancelRequested = 1;
    record.monitorRunning = 0;
    ++record.monitorGeneration;
    if (HANDLE event = record.pollEvent) SetEvent(event);
  }
  while (threads_ > 0) Sleep(10);
  for (DeviceRecord* record = FirstDevice(); record != nullptr; record = NextDevice(record)) {
    delete record->mailbox.exchange(nullptr);
    if (!record->jobDataPath.empty()) DeleteFileW(record->jobDataPath.c_str());
  }
  // Covers records outside the present list too. Exchanging with null keeps a mailbox freed above
  // from being deleted twice.
  for (DeviceRecord& record : records_) {
    if (HANDLE event = record.pollEvent.exchange(nullptr)) CloseHandle(event);
    delete record.mailbox.exchange(nullptr);
  }
  for (CVepFile* mailbox : retiredMailboxes_) delete mailbox;
  for (HANDLE event : retiredEvents_) CloseHandle(event);
  DeleteCriticalSection(&lock_);
}

// The object itself is kept until the destructor, because another thread may still hold the
// pointer it read from the record.
void CUsbDevManager::Retire(CVepFile* mailbox) {
  // Its volume lock would keep the file system off the drive until the program ends.
  mailbox->ReleaseDrive();
  std::lock_guard guard(retiredLock_);
  retiredMailboxes_.push_back(mailbox);
}

void CUsbDevManager::Retire(HANDLE pollEvent) {
  std::lock_guard guard(retiredLock_);
  retiredEvents_.push_back(pollEvent);
}

// The thread starts suspended so that it is counted and set to delete itself before it can run and
// end.
bool CUsbDevManager::StartStatusMonitor(DeviceRecord& record) {
  CWinThread* thread =
      AfxBeginThread(StatusMonitor, &record, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  if (thread == nullptr) return false;
  thread->m_bAutoDelete = TRUE;
  ThreadStarted();
  thread->ResumeThread();
  return true;
}

bool CUsbDevManager::AddDevice(BYTE id) {
  DeviceRecord* found = DeviceById(id);
  if (found == nullptr) return false;
  DeviceRecord& record = *found;
  // The monitor still runs when a busy machine went away and came back: DropMachine left its
  // record in place, so its list position, command number and job state are kept.
  if (record.monitorRunning) {
    Sleep(1000);
  } else {
    record.linkState = kLinkIdle;
    record.machineStatus = 0;
    record.cancelRequested = 0;
    record.progressText.clear();
    record.sendEnabled = 0;
    record.saveEnabled = 0;
    record.transferShown = 0;
    // A manual-reset event: it stays signalled over several monitor rounds until a waiter resets
    // it.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return false;
    record.pollEvent = event;
    record.monitorRunning = 1;
    if (!StartStatusMonitor(record)) {
      record.monitorRunning = 0;
      return false;
    }
    // Moved only once the monitor runs, so a failed start leaves the record in the free list.
    record.listLink.Unlink();
    record.listLink.LinkBefore(presentHead_);
    record.listed = 1;
    record.chosen = 0;
    record.commandSeq = 0;
    for (LONG& value : record.jobPosition) value = 0;
    if (currentDevice == nullptr) currentDevice = &record;
  }
  // Set after the rest of the state, since the monitor and SendCommand hold back until it is set.
  record.present = 1;
  listChanged = 1;
  record.selectedFile = -1;
  // A store cut short (the program or the machine stopped) left its temporary file; a busy
  // machine's store is still writing its own.
  if (!record.busy) RemoveUnfinishedStore(record.driveLetter);
  JobIntake(record);
  return true;
}

void CUsbDevManager::RemoveDevice(DeviceRecord* record) {
  record->monitorRunning = 0;
  // The record may be in use again before the old monitor wakes, with monitorRunning back at 1.
  // The changed generation still tells that monitor to end.
  ++record->monitorGeneration;
  if (record->chosenLink.Linked()) record->chosenLink.Unlink();
  record->listLink.Unlink();
  if (HANDLE event = record->pollEvent.exchange(nullptr)) {
    SetEvent(event);  // wakes the monitor so that it sees it is to end
    Retire(event);
  }
  if (CVepFile* mailbox = record->mailbox.exchange(nullptr)) Retire(mailbox);
  // Must follow the exchanges above: it sets the mailbox to null, and the pointer would be lost
  // before it could be retired.
  record->ResetToFree();
  // Joins at the end, so a freed ID is handed out after the others already waiting.
  record->listLink.LinkBefore(freeHead_);
  listChanged = 1;
}

// With present cleared first, new commands hold back while the mailbox finishes its work. Three
// idle checks in a row are needed, and a busy one starts the count again. A record with a running
// transfer stays, because its worker still uses it.
void CUsbDevManager::DropMachine(DeviceRecord* record) {
  record->present = 0;
  for (int idleChecks = 0; idleChecks < 3;) {
    CVepFile* mailbox = record->mailbox;
    if (mailbox == nullptr || mailbox->IsIdle()) {
      ++idleChecks;
    } else {
      idleChecks = 0;
      Sleep(100);
    }
  }
  if (!record->busy) RemoveDevice(record);
}

void CUsbDevManager::DropMachineOnDrive(WCHAR driveLetter) {
  if (DeviceRecord* record = FindByDrive(driveLetter)) DropMachine(record);
}

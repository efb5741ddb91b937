// Commands to a machine and waits for its status, through the mailbox slots.
#include <cstring>

#include "link/mailbox_layout.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"

bool SendCommand(DeviceRecord& record, const BYTE* bytes, int count) {
  if (count < 1 || count > kMaxCommandBytes) return false;
  BYTE block[kMailboxBlockBytes] = {};
  // The number is taken before it advances: ordinary commands carry 0, 1, 2 and so on up to 100,
  // then 1 again. 0 returns only when AddDevice resets the count.
  block[kSequenceOffset] = static_cast<BYTE>(record.commandSeq);
  // Answer-again repeats the number of the command it follows up.
  if (bytes[0] != kCmdAnswerAgain)
    record.commandSeq = record.commandSeq >= 100 ? 1 : record.commandSeq + 1;
  std::memcpy(block + kCommandCodeOffset, bytes, static_cast<std::size_t>(count));
  while (!record.present) {
    if (record.cancelRequested) return false;
    Sleep(10);
  }
  // Read after the wait, because a machine that went away and came back has a new mailbox.
  CVepFile* mailbox = record.mailbox;
  if (mailbox == nullptr) return false;
  mailbox->SetOwner(&record);
  return mailbox->WriteSlot(kCommandSlot, block, kMailboxBlockBytes);
}

// Lets the monitor read by signalling the event, then watches the status it stores. The status is
// looked at once more than it pauses: an interval of 20 with 100 tries gives up to 101 looks and
// about two seconds.
bool WaitStatus(DeviceRecord& record, BYTE expected, DWORD interval, int tries) {
  SetEvent(record.pollEvent);
  bool result = false;
  for (int tried = 0;;) {
    const BYTE status = record.machineStatus;
    // Tested first, so an expected status counts even if the machine has just gone or the job was
    // cancelled.
    if (status == expected) {
      result = true;
      break;
    }
    if (!record.present || record.cancelRequested) break;
    if (++tried > tries) break;
    if (status == kStatusRefused || status == kStatusBusy) break;
    // A wait for ready also ends well on accepted or resend, so a caller that must tell them apart
    // has to read machineStatus itself.
    if (expected == kStatusReady &&
        (status == kStatusReady || status == kStatusAccepted || status == kStatusResend)) {
      result = true;
      break;
    }
    if (status > kStatusIdentity) {
      result = true;
      break;
    }
    Sleep(interval);
  }
  // Stops the monitor's reading again, also for any other waiter on this record.
  ResetEvent(record.pollEvent);
  return result;
}

// The leading :: picks the free function, which the member of the same name hides.
bool CUsbDevManager::SendCommand(UINT id, const BYTE* bytes, int count) {
  DeviceRecord* record = DeviceById(id);
  return record != nullptr && ::SendCommand(*record, bytes, count);
}

bool CUsbDevManager::WaitStatus(UINT id, BYTE expected, DWORD interval, int tries) {
  DeviceRecord* record = DeviceById(id);
  return record != nullptr && ::WaitStatus(*record, expected, interval, tries);
}

UINT StatusMonitor(LPVOID parameter) {
  auto& record = *static_cast<DeviceRecord*>(parameter);
  CUsbDevManager& manager = *record.manager;
  // Kept from the start: once RemoveDevice raises the record's number, this monitor ends even if a
  // new one has begun on the same record.
  const unsigned generation = record.monitorGeneration;
  auto keepRunning = [&] {
    return record.monitorRunning && record.monitorGeneration == generation;
  };
  while (keepRunning()) {
    Sleep(500);
    if (!record.present) {
      // A machine that is away keeps its monitor, unless the job was cancelled or the record given
      // up.
      if (record.cancelRequested || !keepRunning()) break;
      continue;
    }
    // The time limit lets the loop check whether to go on even when nobody asks for a status.
    if (WaitForSingleObject(record.pollEvent, 2000) != WAIT_OBJECT_0) continue;
    // The machine may have gone while this monitor waited.
    CVepFile* mailbox = record.mailbox;
    if (!record.present || !keepRunning() || mailbox == nullptr) continue;
    BYTE block[kMailboxBlockBytes];
    DWORD got = 0;
    try {
      got = mailbox->ReadSlot(kStatusSlot, block, kMailboxBlockBytes);
    } catch (CFileException* error) {
      error->Delete();
      Sleep(5000);
      continue;
    }
    if (got == 0) {
      Sleep(1000);
    } else if (block[kStatusPresentOffset] != 0) {
      const BYTE status = block[kStatusCodeOffset];
      if (status == kStatusReady || status == kStatusResend) {
        // Block count and counter are stored before the status, so a waiter that sees the new
        // status finds the values that came with it. Counter bytes 0x01 and 0x02 give 258.
        record.windowBlocks = block[kStatusValueOffset];
        record.machineCounter = static_cast<std::uint16_t>(block[kStatusCounterOffset] << 8 |
                                                           block[kStatusCounterOffset + 1]);
      }
      record.machineStatus = status;
    } else {
      Sleep(500);
    }
  }
  manager.ThreadEnded();
  return 0;
}

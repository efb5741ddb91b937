// Finding machines among the removable drives and learning who they are.
#include <memory>

#include "link/mailbox_layout.h"
#include "link/output_texts.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"
#include "output_strings.h"
#include "platform/drive.h"
#include "platform/msgbox.h"

namespace {
constexpr int kStatusReads = 100;

// What the probe learnt from the status slot while it waited for the identity report.
struct ProbeAnswer {
  bool windowSeen = false;
  BYTE windowBlocks = 0;
  std::uint16_t counter = 0;
  bool resendSeen = false;
  BYTE block[kMailboxBlockBytes] = {};
};

bool WriteProbeCommand(CVepFile& mailbox, BYTE code, BYTE argument) {
  BYTE block[kMailboxBlockBytes] = {};
  block[kCommandCodeOffset] = code;
  block[kCommandCodeOffset + 1] = argument;
  return mailbox.WriteSlot(kCommandSlot, block, kMailboxBlockBytes);
}

// Reads the status slot until the identity report comes, at most `reads` times in all;
// false when it does not come.
bool AwaitIdentity(CVepFile& mailbox, ProbeAnswer& answer, int& reads) {
  while (reads-- > 0) {
    DWORD got = 0;
    try {
      got = mailbox.ReadSlot(kStatusSlot, answer.block, kMailboxBlockBytes);
    } catch (CFileException* error) {
      error->Delete();
      return false;
    }
    if (got == 0) return false;
    const BYTE* block = answer.block;
    if (block[kStatusPresentOffset] != 0) {
      const BYTE status = block[kStatusCodeOffset];
      if (status == kStatusReady && block[kStatusValueOffset] != 0) {
        answer.windowSeen = true;
        answer.windowBlocks = block[kStatusValueOffset];
        answer.counter = static_cast<std::uint16_t>(block[kStatusCounterOffset] << 8 |
                                                    block[kStatusCounterOffset + 1]);
      } else if (status == kStatusResend) {
        answer.resendSeen = true;
      } else if (status == kStatusIdentity) {
        return true;
      }
    }
    Sleep(100);
  }
  return false;
}

WCHAR Widen(BYTE b) {
  // The firmware's texts are narrow; each byte keeps its sign as it is widened.
  return static_cast<WCHAR>(static_cast<std::int16_t>(static_cast<std::int8_t>(b)));
}

void CopyVersion(WCHAR (&text)[6], const BYTE* bytes) {
  for (std::size_t i = 0; i < kVersionChars; ++i) text[i] = Widen(bytes[i]);
  text[kVersionChars] = 0;
}

int Ask(const std::u16string& text, UINT type) {
  return MessageBoxW(nullptr, text.c_str(), u"output", type);
}
}  // namespace

int CUsbDevManager::ScanMachines() {
  ResetLists();
  unidentified_.clear();
  WCHAR roots[260] = {};
  const DWORD length = GetLogicalDriveStringsW(260, roots);
  if (length == 0 || length > 260) return 0;
  int added = 0;
  bool first = true;
  for (const WCHAR* root = roots; *root != 0;
       root += std::char_traits<char16_t>::length(root) + 1) {
    // The first drive is the system's own, never a machine.
    if (first) {
      first = false;
      continue;
    }
    if (GetDriveTypeW(root) != DRIVE_REMOVABLE) continue;
    std::u16string failure;
    const BYTE id = ProbeDrive(root[0], failure);
    if (id != 0 && AddDevice(id)) {
      ++added;
    } else if (!failure.empty()) {
      unidentified_.push_back({root[0], failure});
    }
  }
  return added;
}

// The probe runs outside the lock, beside a window that may be changing the lists.
BYTE CUsbDevManager::LockedFreeId() {
  Lock();
  const BYTE id = FreeId();
  Unlock();
  return id;
}

BYTE CUsbDevManager::ProbeDrive(WCHAR driveLetter) {
  std::u16string failure;
  return ProbeDrive(driveLetter, failure);
}

BYTE CUsbDevManager::ProbeDrive(WCHAR driveLetter, std::u16string& failure) {
  auto mailbox = std::make_unique<CVepFile>();
  if (!mailbox->OpenMailbox(driveLetter)) return 0;  // no machine there
  // From here on the drive is a machine's: a probe that ends without an ID says why.
  const auto fail = [&failure](const char16_t* reason) -> BYTE {
    failure = reason;
    return 0;
  };
  // The identity requests carry sequence number 0 and leave the command count alone.
  if (!WriteProbeCommand(*mailbox, kCmdIdentify, 0)) {
    return fail(u"its mailbox cannot be written");
  }
  Sleep(500);
  ProbeAnswer answer;
  int reads = kStatusReads;
  if (!AwaitIdentity(*mailbox, answer, reads)) {
    return fail(u"it did not answer when asked which machine it is");
  }

  BYTE id = answer.block[kStatusValueOffset];
  if (id >= 1 && id <= kMaxMachines) {
    DeviceRecord& owner = *DeviceById(id);
    // The record of a machine seen again on its own drive is not taken by another one.
    const bool taken = owner.listed && !owner.busy && owner.driveLetter != driveLetter;
    if (taken &&
        Ask(FormatOutputText(IDS_ID_CONFLICT, id), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      return fail(u"its machine ID is another machine's, and it was not given a new one");
    }
    if (taken) {
      const BYTE newId = LockedFreeId();
      if (newId == 0) return fail(u"no machine ID is free for it");
      if (!WriteProbeCommand(*mailbox, kCmdNewId, newId)) {
        return fail(u"its mailbox cannot be written");
      }
      Ask(FormatOutputText(IDS_REASSIGNED_ID, id), MB_OK | MB_ICONEXCLAMATION);
      id = newId;
    }
  } else {
    const BYTE newId = LockedFreeId();
    if (newId == 0) return fail(u"no machine ID is free for it");
    if (!WriteProbeCommand(*mailbox, kCmdNewId, newId)) {
      return fail(u"its mailbox cannot be written");
    }
    id = newId;
  }
  if (id != answer.block[kStatusValueOffset]) {
    // Only the ID that was handed out is taken: a machine still reporting a taken ID
    // must not overwrite the machine that holds it.
    Sleep(500);
    reads = kStatusReads;
    for (;;) {
      if (!AwaitIdentity(*mailbox, answer, reads)) return fail(u"it did not take its new ID");
      const BYTE reported = answer.block[kStatusValueOffset];
      if (reported > kMaxMachines) return fail(u"it did not take its new ID");
      if (reported == id) break;
      Sleep(100);
    }
  }

  DeviceRecord& record = *DeviceById(id);
  if (answer.windowSeen) {
    record.machineStatus = kStatusReady;
    record.windowBlocks = answer.windowBlocks;
    record.machineCounter = answer.counter;
  }
  if (answer.resendSeen) record.machineStatus = kStatusResend;
  record.driveLetter = driveLetter;
  mailbox->SetOwner(&record);
  CVepFile* previous = record.mailbox.exchange(mailbox.release());
  if (previous != nullptr) Retire(previous);
  CopyVersion(record.kernelVersion, answer.block + kKernelVersionOffset);
  record.flag = answer.block[kFlagOffset];
  CopyVersion(record.version, answer.block + kVersionOffset);
  FormatIdText(record.idText, id);
  return id;
}

// Sends the job data to a machine in windows of 512-byte blocks that the machine
// acknowledges one by one.
#include <cstring>

#include "link/mailbox_layout.h"
#include "link/transfer_workers.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"
#include "transfer_report.h"

namespace {
constexpr DWORD kBlockBytes = kMailboxBlockBytes;

// How the machine answered a committed window.
enum class WindowAnswer { Acknowledged, Resend, Stopped, Cancelled };

UINT ReadBlock(CFile& file, BYTE* block) {
  try {
    return file.Read(block, kBlockBytes);
  } catch (CFileException* error) {
    // An unreadable rest of the job ends it like its end.
    error->Delete();
    return 0;
  }
}

bool SendByte(DeviceRecord& device, BYTE code) {
  return SendCommand(device, &code, 1);
}

// The monitor reads the status slot only while pollEvent is signalled. Each wait below
// resets it on its way out, and a waiter that only pulses it would leave the monitor
// asleep; so the event stays signalled between the waits, until the answer is in.
class KeepPolling {
 public:
  explicit KeepPolling(DeviceRecord& device) : device_(device) { Renew(); }
  ~KeepPolling() {
    if (HANDLE event = device_.pollEvent) ResetEvent(event);
  }
  KeepPolling(const KeepPolling&) = delete;
  KeepPolling& operator=(const KeepPolling&) = delete;
  void Renew() {
    if (HANDLE event = device_.pollEvent) SetEvent(event);
  }

 private:
  DeviceRecord& device_;
};

WindowAnswer AwaitWindowAnswer(DeviceRecord& device, std::uint16_t counter) {
  const auto acknowledged = static_cast<std::uint16_t>(counter + 1);
  KeepPolling polling(device);
  while (!device.cancelRequested) {
    const bool answered = WaitStatus(device, kStatusReady, 50, 200);
    polling.Renew();
    if (answered) {
      const BYTE status = device.machineStatus;
      if (status == kStatusReady && device.machineCounter == acknowledged) {
        return WindowAnswer::Acknowledged;
      }
      if (status == kStatusResend) return WindowAnswer::Resend;
      if (status != kStatusReady) {
        device.machineStatus = kStatusRefused;
        SendByte(device, kCmdAnswerAgain);
      }
    } else if (device.machineStatus == kStatusIdle) {
      // A machine that reports status 0 has stopped taking data: the job ends here.
      return WindowAnswer::Stopped;
    }
    // A short pause keeps this thread from spinning while the monitor reads.
    Sleep(10);
  }
  return WindowAnswer::Cancelled;
}
}  // namespace

UINT DataSendWorker(LPVOID parameter) {
  TransferSlot& slot = *static_cast<TransferSlot*>(parameter);
  DeviceRecord& device = *slot.device;
  CUsbDevManager& manager = *device.manager;
  TransferReport report(device, true);

  CFile file;
  if (!file.Open(device.jobDataPath.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
    report.Post(kTransferOpenError);
    report.AwaitAcknowledgement(50000);
    manager.ThreadEnded();
    return static_cast<UINT>(-1);
  }
  file.SeekToBegin();
  while (manager.startGate || !device.present) Sleep(100);

  device.busy = 1;
  report.Post(kTransferStarted);
  DWORD total = 0;
  std::uint16_t counter = device.machineCounter;
  unsigned blocks = 0;
  DWORD windowBytes = 0;
  // The window's last block may be short or all padding: the file moved by less than the
  // window's blocks, and a resend must go back only as far as the file moved.
  DWORD windowFileBytes = 0;
  if (CVepFile* mailbox = device.mailbox) mailbox->SetOwner(&device);

  bool finished = false;
  while (!finished && !device.cancelRequested) {
    BYTE block[kBlockBytes];
    const UINT got = ReadBlock(file, block);
    if (got < kBlockBytes) {
      std::memset(block + got, '*', kBlockBytes - got);
      finished = true;
    }
    while (!(device.present && device.mailbox != nullptr) && !device.cancelRequested) Sleep(1000);
    CVepFile* mailbox = device.mailbox;
    const bool written = mailbox != nullptr && mailbox->WriteSlot(kDataSlot, block, kBlockBytes);
    if (!written && !device.cancelRequested) {
      device.busy = 0;
      file.Abort();
      SendByte(device, kCmdAbortData);
      device.linkState = kLinkIdle;
      report.Post(kTransferWriteError);
      report.AwaitAcknowledgement(50000);
      manager.ThreadEnded();
      return static_cast<UINT>(-1);
    }
    if (!written) break;
    if (device.machineStatus == kStatusIdle) break;  // the machine stopped taking data
    total += kBlockBytes;
    windowBytes += kBlockBytes;
    windowFileBytes += got;
    ++blocks;
    if (blocks < device.windowBlocks) continue;

    device.machineStatus = kStatusRefused;  // a fresh answer is needed
    const BYTE commit[] = {kCmdCommitWindow, static_cast<BYTE>(blocks),
                           static_cast<BYTE>(counter >> 8), static_cast<BYTE>(counter & 0xFF)};
    SendCommand(device, commit, sizeof commit);
    blocks = 0;
    report.SetBytesDone(total);
    report.Post(kTransferWindowSent);
    Sleep(1000);

    const WindowAnswer answer = AwaitWindowAnswer(device, counter);
    if (answer == WindowAnswer::Cancelled) break;
    if (answer == WindowAnswer::Resend) {
      total -= windowBytes;
      blocks = 0;
      file.Seek(-static_cast<LONGLONG>(windowFileBytes), CFile::current);
      windowBytes = 0;
      windowFileBytes = 0;
      finished = false;
      continue;
    }
    counter = device.machineCounter;
    windowBytes = 0;
    windowFileBytes = 0;
    if (answer != WindowAnswer::Acknowledged) break;
  }

  file.Abort();
  if (device.cancelRequested) {
    if (device.present) SendByte(device, kCmdAbortData);
    report.Post(kTransferCancelled);
  } else {
    if (device.present) SendByte(device, kCmdEndData);
    report.Post(kTransferDataSent);
  }
  report.AwaitAcknowledgement(30000);
  device.busy = 0;
  device.cancelRequested = 0;
  device.linkState = kLinkIdle;
  manager.ThreadEnded();
  return 0;
}

// Stores the job data as a file in the machine's folder of stored jobs.
#include "link/output_texts.h"
#include "link/stored_copy.h"
#include "link/stored_path.h"
#include "link/transfer_workers.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"
#include "output_strings.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "transfer_report.h"

namespace {
// Only the two not-found errors count as absent. A file that cannot be opened for another reason,
// such as denied access, counts as existing, so the user is still asked.
bool Exists(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
  }
  CloseHandle(file);
  return true;
}

// The common end of the failures before storing starts. The caller must have let go of the source
// file, since this only reports, waits for the acknowledgement and signs the thread off.
UINT Fail(CUsbDevManager& manager, TransferReport& report, WPARAM code) {
  report.Post(code);
  report.AwaitAcknowledgement(50000);
  manager.ThreadEnded();
  return static_cast<UINT>(-1);
}
}  // namespace

// All that can be refused is settled first: the source opens, the path is valid, the user agrees
// to overwrite and the temporary file exists. Only then is the device marked busy, so the early
// exits have no busy mark to clear.
UINT FileStoreWorker(LPVOID parameter) {
  TransferSlot& slot = *static_cast<TransferSlot*>(parameter);
  DeviceRecord& device = *slot.device;
  CUsbDevManager& manager = *device.manager;
  TransferReport report(device, true);

  CFile source;
  if (!source.Open(device.jobDataPath.c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
    return Fail(manager, report, kTransferOpenError);
  }
  source.SeekToBegin();
  const std::u16string path = StoredFilePath(slot.destinationPath);
  if (path.empty()) {
    // A name that is not a plain file name is refused before anything is written.
    source.Abort();
    return Fail(manager, report, kTransferOpenError);
  }
  if (Exists(path)) {
    const std::u16string question =
        FormatOutputText(IDS_OVERWRITE_QUESTION, std::u16string(device.idText, 3));
    if (MessageBoxW(nullptr, question.c_str(), u"output", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      source.Abort();
      report.Post(kTransferDeclined);
      report.AwaitAcknowledgement(0);
      manager.ThreadEnded();
      return static_cast<UINT>(-1);
    }
  }
  // The earlier file stays until the whole new one replaces it.
  HANDLE temporary = CreateStoreFile(path[0]);
  if (temporary == INVALID_HANDLE_VALUE) {
    source.Abort();
    return Fail(manager, report, kTransferOpenError);
  }

  // While this is set, DropMachine keeps the record, and AddDevice leaves the temporary file on
  // the drive alone.
  device.busy = 1;
  report.Post(kTransferStoreStarted);
  // The callback stores the byte count before it posts, so that whoever handles the message finds
  // the new figure.
  const StoreOutcome outcome = StoreJobData(device, source, temporary, path, [&](DWORD done) {
    report.SetBytesDone(done);
    report.Post(kTransferChunkStored);
  });

  // A new file that was written but could not take the earlier one's place is reported with the
  // same code as a failed open.
  report.Post(outcome == StoreOutcome::Cancelled     ? kTransferCancelled
              : outcome == StoreOutcome::WriteFailed ? kTransferWriteError
              : outcome == StoreOutcome::NotReplaced ? kTransferOpenError
                                                     : kTransferFileStored);
  report.AwaitAcknowledgement(30000);
  // Cleared only after the wait for the acknowledgement, so the record is not removed while the
  // report is still open.
  device.busy = 0;
  manager.ThreadEnded();
  return 0;
}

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
HANDLE CreateStoredFile(const std::u16string& path, DWORD disposition) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
}

UINT Fail(CUsbDevManager& manager, TransferReport& report, WPARAM code) {
  report.Post(code);
  report.AwaitAcknowledgement(50000);
  manager.ThreadEnded();
  return static_cast<UINT>(-1);
}
}  // namespace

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
  HANDLE stored = CreateStoredFile(path, CREATE_NEW);
  if (stored == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Only an existing file is worth the question; any other failure is an open error.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      source.Abort();
      return Fail(manager, report, kTransferOpenError);
    }
    const std::u16string question =
        FormatOutputText(IDS_OVERWRITE_QUESTION, std::u16string(device.idText, 3));
    if (MessageBoxW(nullptr, question.c_str(), u"output", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      source.Abort();
      report.Post(kTransferDeclined);
      report.AwaitAcknowledgement(0);
      manager.ThreadEnded();
      return static_cast<UINT>(-1);
    }
    stored = CreateStoredFile(path, TRUNCATE_EXISTING);
    if (stored == INVALID_HANDLE_VALUE) {
      source.Abort();
      return Fail(manager, report, kTransferOpenError);
    }
  }

  device.busy = 1;
  report.Post(kTransferStoreStarted);
  const StoreOutcome outcome = StoreJobData(device, source, stored, path, [&](DWORD done) {
    report.SetBytesDone(done);
    report.Post(kTransferChunkStored);
  });

  report.Post(outcome == StoreOutcome::Cancelled     ? kTransferCancelled
              : outcome == StoreOutcome::WriteFailed ? kTransferWriteError
                                                     : kTransferFileStored);
  report.AwaitAcknowledgement(30000);
  device.busy = 0;
  manager.ThreadEnded();
  return 0;
}

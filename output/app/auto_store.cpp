// The unattended store: one worker per machine copies the job into its folder of stored
// jobs, side by side, and the program waits for all of them.
#include <string>
#include <vector>

#include "link/stored_copy.h"
#include "link/stored_path.h"
#include "link/vep_file.h"
#include "output_app.h"
#include "platform/drive.h"
#include "platform/file.h"
#include "platform/sync.h"

namespace {
constexpr DWORD kMinimumJobBytes = 70;

LONG g_runningWorkers = 0;
// What each machine's worker did, by machine ID; a worker writes only its own entry, and
// the main thread reads them once every worker has ended.
MachineDelivery g_outcomes[kMaxMachines];

std::u16string Widened(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string MachineName(const DeviceRecord& device) {
  return u"machine " + Widened(std::to_string(device.deviceId)) + u" (" +
         std::u16string(1, device.driveLetter) + u":)";
}

// Why the machine's copy of the job cannot be stored; empty when it can.
std::u16string JobCopyProblem(const DeviceRecord& device) {
  // The machine scan copies the job when it finds the machine; without a job file in the
  // system directory there is nothing to copy.
  if (device.jobDataPath.empty()) return u"there is no job to store";
  HANDLE file = CreateFileW(device.jobDataPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return u"the machine's copy of the job cannot be opened";
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  if (size == INVALID_FILE_SIZE) return u"the size of the machine's copy of the job is unknown";
  if (size < kMinimumJobBytes) {
    return u"the job has " + Widened(std::to_string(size)) + u" bytes, fewer than " +
           Widened(std::to_string(kMinimumJobBytes));
  }
  return {};
}

// Why the drive has no room for the job and its trailer; empty when it has. A free-space
// figure that cannot be had counts as too little: nothing is stored blindly.
std::u16string RoomProblem(const DeviceRecord& device) {
  ULARGE_INTEGER available{};
  const std::u16string folder = StoredFolderPath(device.driveLetter);
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
    return u"the free space of the drive cannot be read";
  }
  const ULONGLONG needed = static_cast<ULONGLONG>(device.jobDataSize) + kStoredTrailerBytes;
  if (needed <= available.QuadPart) return {};
  return u"the drive has " + Widened(std::to_string(available.QuadPart)) +
         u" bytes free; the job needs " + Widened(std::to_string(needed));
}

// Copies the job and appends the trailer; the entry says where it went or why not.
MachineDelivery StoreJob(TransferSlot& slot) {
  DeviceRecord& device = *slot.device;
  MachineDelivery result{device.driveLetter, device.deviceId, DeliveryOutcome::Failed, {}};
  CFile source;
  if (!source.Open(device.jobDataPath.c_str(), CFile::modeRead)) {
    result.detail = u"the machine's copy of the job cannot be opened";
    return result;
  }
  source.SeekToBegin();
  const std::u16string path = StoredFilePath(slot.destinationPath);
  if (path.empty()) {
    result.detail = u"the name is not a plain file name";
    return result;
  }
  // An existing file of the name is replaced without a question: nobody is there to ask.
  HANDLE temporary = CreateStoreFile(path[0]);
  if (temporary == INVALID_HANDLE_VALUE) {
    result.detail = StoreTemporaryPath(path[0]) + u" cannot be created";
    return result;
  }
  device.busy = 1;
  const StoreOutcome outcome = StoreJobData(device, source, temporary, path, {});
  device.busy = 0;
  switch (outcome) {
    case StoreOutcome::Stored:
      result.outcome = DeliveryOutcome::Stored;
      result.detail = path;
      break;
    case StoreOutcome::Cancelled:
      result.detail = u"the store was cancelled";
      break;
    case StoreOutcome::WriteFailed:
      result.detail = u"a write to the machine's drive failed";
      break;
    case StoreOutcome::NotReplaced:
      result.detail = path + u" cannot be replaced";
      break;
  }
  return result;
}
}  // namespace

LONG RunningStoreWorkers() {
  return InterlockedCompareExchange(&g_runningWorkers, 0, 0);
}

UINT AutoStoreWorker(LPVOID parameter) {
  TransferSlot& slot = *static_cast<TransferSlot*>(parameter);
  CUsbDevManager& manager = *slot.device->manager;
  MachineDelivery& outcome = g_outcomes[slot.device->deviceId - 1];
  outcome = StoreJob(slot);
  const bool stored = outcome.outcome == DeliveryOutcome::Stored;
  InterlockedDecrement(&g_runningWorkers);
  manager.ThreadEnded();
  return stored ? 0 : static_cast<UINT>(-1);
}

std::vector<MachineDelivery> COutputApp::UnattendedStore(const std::u16string& name) {
  InterlockedExchange(&g_runningWorkers, 0);
  std::vector<MachineDelivery> deliveries;
  std::vector<std::size_t> pending;  // entries that their workers fill in
  std::u16string stopReason;         // once set, the machines after get nothing
  for (DeviceRecord* device = manager_.FirstDevice(); device != nullptr;
       device = manager_.NextDevice(device)) {
    MachineDelivery entry{device->driveLetter, device->deviceId, DeliveryOutcome::Skipped, {}};
    if (!stopReason.empty()) {
      entry.detail = stopReason;
      deliveries.push_back(entry);
      continue;
    }
    std::u16string problem = JobCopyProblem(*device);
    if (problem.empty()) problem = RoomProblem(*device);
    if (problem.empty()) {
      TransferSlot& slot = slots_.For(*device);
      slot.device = device;
      slot.destinationPath = std::u16string(1, device->driveLetter) + u":\\" + name;
      g_outcomes[device->deviceId - 1] = {};
      CWinThread* thread = AfxBeginThread(AutoStoreWorker, &slot, THREAD_PRIORITY_NORMAL, 0,
                                          CREATE_SUSPENDED, nullptr);
      if (thread != nullptr) {
        thread->m_bAutoDelete = TRUE;
        manager_.ThreadStarted();
        InterlockedIncrement(&g_runningWorkers);
        thread->ResumeThread();
        pending.push_back(deliveries.size());
        deliveries.push_back(entry);
        continue;
      }
      problem = u"the store could not be started";
    }
    // A machine that fails a check stops the round, as it always did: the machines
    // after it are not tried.
    entry.outcome = DeliveryOutcome::Failed;
    entry.detail = problem;
    deliveries.push_back(entry);
    stopReason = u"not tried after " + MachineName(*device) + u" failed";
  }
  while (RunningStoreWorkers() != 0) Sleep(100);
  for (std::size_t at : pending) deliveries[at] = g_outcomes[deliveries[at].deviceId - 1];
  // Machines the scan found but could not identify get nothing either.
  for (const UnidentifiedDrive& drive : manager_.UnidentifiedDrives()) {
    deliveries.push_back({drive.driveLetter, 0, DeliveryOutcome::Failed, drive.reason});
  }
  return deliveries;
}

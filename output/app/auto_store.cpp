// The unattended store: one worker per machine copies the job into its folder of stored
// jobs, side by side, and the program waits for all of them.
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

bool JobCopyUsable(const DeviceRecord& device) {
  HANDLE file = CreateFileW(device.jobDataPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size != INVALID_FILE_SIZE && size != 0 && size >= kMinimumJobBytes;
}

// A free-space figure that cannot be had counts as too little: nothing is stored blindly.
bool RoomFor(const DeviceRecord& device) {
  ULARGE_INTEGER available{};
  const std::u16string folder = StoredFolderPath(device.driveLetter);
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return false;
  return static_cast<ULONGLONG>(device.jobDataSize) <= available.QuadPart;
}

// Copies the job and appends the trailer; 0, or -1 when the job could not be stored whole.
int StoreJob(TransferSlot& slot) {
  DeviceRecord& device = *slot.device;
  CFile source;
  if (!source.Open(device.jobDataPath.c_str(), CFile::modeRead)) return -1;
  source.SeekToBegin();
  const std::u16string path = StoredFilePath(slot.destinationPath);
  if (path.empty()) return -1;
  // An existing file of the name is replaced without a question: nobody is there to ask.
  HANDLE stored = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stored == INVALID_HANDLE_VALUE) return -1;
  device.busy = 1;
  const StoreOutcome outcome = StoreJobData(device, source, stored, path, {});
  device.busy = 0;
  return outcome == StoreOutcome::Stored ? 0 : -1;
}
}  // namespace

LONG RunningStoreWorkers() {
  return InterlockedCompareExchange(&g_runningWorkers, 0, 0);
}

UINT AutoStoreWorker(LPVOID parameter) {
  TransferSlot& slot = *static_cast<TransferSlot*>(parameter);
  CUsbDevManager& manager = *slot.device->manager;
  const int result = StoreJob(slot);
  InterlockedDecrement(&g_runningWorkers);
  manager.ThreadEnded();
  return static_cast<UINT>(result);
}

void COutputApp::UnattendedStore(const std::u16string& name) {
  InterlockedExchange(&g_runningWorkers, 0);
  for (DeviceRecord* device = manager_.FirstDevice(); device != nullptr;
       device = manager_.NextDevice(device)) {
    // A machine that fails a check stops the round: the machines after it get nothing.
    if (!JobCopyUsable(*device) || !RoomFor(*device)) break;
    TransferSlot& slot = slots_.For(*device);
    slot.device = device;
    slot.destinationPath = std::u16string(1, device->driveLetter) + u":\\" + name;
    CWinThread* thread = AfxBeginThread(AutoStoreWorker, &slot, THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED, nullptr);
    if (thread == nullptr) break;
    thread->m_bAutoDelete = TRUE;
    manager_.ThreadStarted();
    InterlockedIncrement(&g_runningWorkers);
    thread->ResumeThread();
  }
  while (RunningStoreWorkers() != 0) Sleep(100);
}

/*
 * Two yes-or-no checks on a machine's record, one opening its job file and one asking for free
 * disk space; a failed call counts as no.
 */
#include "job_checks.h"

#include "link/stored_path.h"
#include "platform/drive.h"
#include "platform/file.h"

namespace {
constexpr DWORD kMinimumJobBytes = 70;
}  // namespace

bool JobCopyUsable(const DeviceRecord& device) {
  HANDLE file = CreateFileW(device.jobDataPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  // INVALID_FILE_SIZE is 0xFFFFFFFF and would pass the minimum, so it is ruled out by itself.
  return size != INVALID_FILE_SIZE && size != 0 && size >= kMinimumJobBytes;
}

bool RoomFor(const DeviceRecord& device) {
  ULARGE_INTEGER available{};
  const std::u16string folder = StoredFolderPath(device.driveLetter);
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return false;
  return static_cast<ULONGLONG>(device.jobDataSize) <= available.QuadPart;
}

/*
 * Gives a machine its own copies of the waiting job files and notes the job's size and position in
 * its record. The copies lie in the system directory with the drive letter in front, so machines
 * on different drives do not share them. Without the job data nothing in the record changes; the
 * border files are taken only as far as they can be copied.
 */
#include "link/job_intake.h"

#include <string>

#include "platform/file.h"
#include "platform/sysinfo.h"

namespace {
constexpr DWORD kPositionBytes = 40;

std::u16string SystemFile(const std::u16string& name) {
  WCHAR folder[260];
  const UINT length = GetSystemDirectoryW(folder, 260);
  return std::u16string(folder, length < 260 ? length : 0) + u"\\" + name;
}

// The copy named after the machine's drive letter: "E_lqdatatempfile".
bool CopyForMachine(const std::u16string& name, WCHAR driveLetter, std::u16string& copy) {
  // The name is set even when copying fails, so callers store it only after success.
  copy = SystemFile(std::u16string(1, driveLetter) + u"_" + name);
  return CopyFileW(SystemFile(name).c_str(), copy.c_str(), FALSE) != FALSE;
}
}  // namespace

void JobIntake(DeviceRecord& record) {
  const WCHAR letter = record.driveLetter;
  std::u16string copy;
  if (!CopyForMachine(kJobDataName, letter, copy)) return;
  HANDLE file = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const DWORD size = GetFileSize(file, nullptr);
    record.jobDataSize = size == INVALID_FILE_SIZE ? 0 : size;
    record.sizeChanged = 1;
    record.jobDataPath = copy;
    BYTE head[kPositionBytes];
    DWORD got = 0;
    if (ReadFile(file, head, kPositionBytes, &got, nullptr)) {
      ParseJobPosition(head, got, record.jobPosition);
    }
    CloseHandle(file);
  }
  // The same string serves each copy, so a path must be stored before the next call overwrites it.
  if (CopyForMachine(kBorderHeaderName, letter, copy)) {
    record.borderHeaderPath = copy;
    if (CopyForMachine(kBorderDataName, letter, copy)) record.borderDataPath = copy;
  }
}

// Drives from the prefix's dosdevices/ folder: "x:" entries are drives, "x::" their volume
// devices, "x:.removable" and "x:.free" what the prefix says about them.
#include "platform/drive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "current_directory.h"
#include "host_file.h"
#include "machine_letters.h"
#include "platform/error.h"
#include "platform/machine_drives.h"
#include "platform/prefix.h"
#include "platform/text.h"
#include "sysfs_root.h"

namespace {

std::string DeviceFolder() {
  return LqPrefixPath() + "/dosdevices";
}

// For the letter d, the suffix ".free" gives "dosdevices/d:.free" under the prefix, and ":" gives
// the volume device "d::".
std::string EntryOf(char letter, const char* suffix = "") {
  return DeviceFolder() + "/" + letter + ":" + suffix;
}

std::vector<char> DriveLetters() {
  std::vector<char> letters;
  DIR* dir = ::opendir(DeviceFolder().c_str());
  if (dir == nullptr) return letters;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    // Only a lower-case letter and a colon make a drive; "d::" and "d:.free" fail at the third
    // character. The tests stop at the first mismatch, so a shorter name is not read past its end.
    if (name[0] >= 'a' && name[0] <= 'z' && name[1] == ':' && name[2] == 0) {
      letters.push_back(name[0]);
    }
  }
  ::closedir(dir);
  // readdir promises no order, while callers list the drives alphabetically.
  std::sort(letters.begin(), letters.end());
  return letters;
}

// Zero means "not a drive letter", which callers test for; only ASCII letters are accepted.
char LowerLetter(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char>(c);
  if (c >= u'A' && c <= u'Z') return static_cast<char>(c - u'A' + u'a');
  return 0;
}

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, so an entry whose target has vanished still exists and can
  // still be removed.
  return ::lstat(path.c_str(), &info) == 0;
}

bool ReadsOne(const std::string& path) {
  std::string text;
  int err = 0;
  return lq::ReadWholeFile(path, text, err) && !text.empty() && text[0] == '1';
}

// The kernel's removable flag of a block device, or of the disk a partition belongs to.
bool KernelSaysRemovable(const std::string& devicePath) {
  struct stat info {};
  if (::stat(devicePath.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return false;
  // For device 8:17, a partition, the first path normally has no flag of its own. The entry is a
  // link into the device tree, so ".." leads to the folder of the disk that holds the partition,
  // where the flag is.
  const std::string sys = lq::SysfsRoot() + "/dev/block/" + std::to_string(major(info.st_rdev)) +
                          ":" + std::to_string(minor(info.st_rdev));
  return ReadsOne(sys + "/removable") || ReadsOne(sys + "/../removable");
}

// The free-space cap of a drive, if the prefix sets one.
bool FreeSpaceCap(char letter, ULONGLONG& cap) {
  std::string text;
  int err = 0;
  if (!lq::ReadWholeFile(EntryOf(letter, ".free"), text, err)) return false;
  const auto first = text.find_first_not_of(" \t\r\n");
  // The first character must be a digit because strtoull would also take a minus sign and wrap the
  // value. Text after the number is ignored, so "1000 bytes" gives 1000.
  if (first == std::string::npos || text[first] < '0' || text[first] > '9') return false;
  // strtoull reports overflow through errno and does not reset it on success, so it is cleared
  // first. A number too large counts as no cap.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str() + first, &end, 10);
  if (errno != 0) return false;
  cap = value;
  return true;
}

// Moves a dosdevices entry into the folder of removed ones, replacing what an earlier
// removal left there; true when there was an entry.
bool MoveAside(const std::string& entry, const std::string& folder) {
  if (!Exists(entry)) return false;
  const std::string target = folder + "/" + entry.substr(entry.find_last_of('/') + 1);
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      // A drive folder (not a link) is kept under a fresh name rather than replaced.
      std::string older = target + ".old-XXXXXX";
      // mkdtemp leaves an empty folder under a unique name, and rename may put a folder over an
      // empty one. Without this step a non-empty folder at the target would make the final rename
      // fail.
      if (::mkdtemp(older.data()) != nullptr) ::rename(target.c_str(), older.c_str());
    }
  }
  // Renaming moves a link itself and leaves what it points to alone. On failure errno is left for
  // the caller.
  return ::rename(entry.c_str(), target.c_str()) == 0;
}

}  // namespace

DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer) {
  LqUpdateMachineDrives();  // the machines plugged now have their letters
  const std::vector<char> letters = DriveLetters();
  const auto length = static_cast<DWORD>(letters.size() * 4);
  // Each drive takes four characters, "C:\" and a null, and one more null ends the list. Two
  // drives return 8 but need a buffer of 9; a missing or smaller buffer is left untouched and 9 is
  // returned.
  if (bufferLength < length + 1 || buffer == nullptr) return length + 1;
  DWORD at = 0;
  for (const char letter : letters) {
    buffer[at++] = static_cast<WCHAR>(letter - 'a' + 'A');
    buffer[at++] = u':';
    buffer[at++] = u'\\';
    buffer[at++] = 0;
  }
  buffer[at] = 0;
  SetLastError(ERROR_SUCCESS);
  return length;
}

UINT GetDriveTypeW(LPCWSTR rootPathName) {
  std::u16string root;
  if (rootPathName == nullptr) {
    // A null name asks about the current drive, whose root is the first three characters, such as
    // "C:\".
    root = lq::CurrentDirectory().substr(0, 3);
  } else {
    root.assign(rootPathName, LqWideLength(rootPathName));
  }
  // "C:", "C:\" and "C:/" are roots, "C:\dir" is not. The size is tested first so that the
  // indexing stays in range.
  const bool isRoot = (root.size() == 2 || (root.size() == 3 && IsSeparator(root[2]))) &&
                      root[1] == u':' && LowerLetter(root[0]) != 0;
  if (!isRoot) return DRIVE_NO_ROOT_DIR;
  const char letter = LowerLetter(root[0]);
  struct stat info {};
  // stat follows the link, so a drive whose folder has vanished has no root even though its entry
  // exists.
  if (::stat(EntryOf(letter).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return DRIVE_NO_ROOT_DIR;
  }
  // The mere presence of the ".removable" entry decides, whatever it contains; the kernel is asked
  // only when it is absent.
  if (Exists(EntryOf(letter, ".removable")) || KernelSaysRemovable(EntryOf(letter, ":"))) {
    return DRIVE_REMOVABLE;
  }
  return DRIVE_FIXED;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesToCaller,
                         PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes) {
  const std::u16string name = directoryName != nullptr
                                  ? std::u16string(directoryName, LqWideLength(directoryName))
                                  : lq::CurrentDirectory();
  std::string hostPath;
  if (!LqMapWindowsPath(name, hostPath)) return FALSE;
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  struct statvfs volume {};
  if (::statvfs(hostPath.c_str(), &volume) != 0) {
    SetLastError(LqErrorFromErrno(errno));
    return FALSE;
  }
  // statvfs counts blocks in units of f_frsize; f_bsize steps in for a file system that reports it
  // as 0.
  const ULONGLONG unit = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
  // f_bavail leaves out the blocks reserved for privileged users and f_bfree includes them, hence
  // two figures.
  ULONGLONG available = static_cast<ULONGLONG>(volume.f_bavail) * unit;
  ULONGLONG free = static_cast<ULONGLONG>(volume.f_bfree) * unit;
  const ULONGLONG total = static_cast<ULONGLONG>(volume.f_blocks) * unit;
  // The drive letter of a path the mapping accepted is its first letter, or the fifth
  // when spelled through the device namespace ("\\.\X:\").
  const char letter = LowerLetter(name.size() > 4 && IsSeparator(name[0]) ? name[4] : name[0]);
  ULONGLONG cap = 0;
  if (letter != 0 && FreeSpaceCap(letter, cap)) {
    // The cap only lowers the free figures: with 5000 bytes free, a cap of 1000 gives 1000 and a
    // cap of 9000 changes nothing. The total stays as the volume reports it.
    available = std::min(available, cap);
    free = std::min(free, cap);
  }
  if (freeBytesToCaller != nullptr) freeBytesToCaller->QuadPart = available;
  if (totalBytes != nullptr) totalBytes->QuadPart = total;
  if (totalFreeBytes != nullptr) totalFreeBytes->QuadPart = free;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL DefineDosDeviceW(DWORD flags, LPCWSTR deviceName, LPCWSTR targetPath) {
  const std::u16string name =
      deviceName != nullptr ? std::u16string(deviceName, LqWideLength(deviceName)) : u"";
  const char letter = name.size() == 2 && name[1] == u':' ? LowerLetter(name[0]) : 0;
  // Only the plain removal of one drive letter is supported; other flags, even combined with the
  // removal flag, or a target path are refused.
  if (flags != DDD_REMOVE_DEFINITION || targetPath != nullptr || letter == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Exists(EntryOf(letter))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The folder lies inside dosdevices, so entries reach it by a simple rename, and its name cannot
  // be taken for a drive by DriveLetters.
  const std::string aside = DeviceFolder() + "/.removed";
  int err = 0;
  if (!lq::MakeFolders(aside, err)) {
    SetLastError(LqErrorFromErrno(err));
    return FALSE;
  }
  // The drive entry goes first; if that fails, the volume device is still in place and nothing has
  // been half removed.
  if (!MoveAside(EntryOf(letter), aside)) {
    SetLastError(LqErrorFromErrno(errno));
    return FALSE;
  }
  // A drive need not have a volume device, so a failure here does not fail the call.
  MoveAside(EntryOf(letter, ":"), aside);
  lq::WithdrawMachineLetter(letter);
  return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string path = u"C:\\WINDOWS\\Temp\\";
  if (const auto configured = LqSetupValue("temp_path"); configured && !configured->empty()) {
    path = LqFromUtf8(*configured);
    // The returned path ends in a separator even when the configured one does not, so callers can
    // append a file name directly.
    if (!IsSeparator(path.back())) path += u'\\';
  }
  std::string hostPath;
  int err = 0;
  if (!LqMapWindowsPath(path, hostPath)) return 0;
  // The folder is made before the length is looked at, so a call that only asks for the size
  // creates it as well.
  if (!lq::MakeFolders(hostPath, err)) {
    SetLastError(LqErrorFromErrno(err));
    return 0;
  }
  const auto length = static_cast<DWORD>(path.size());
  // The length leaves out the closing null: the default path has 16 characters, so a buffer of 16
  // gets the answer 17 and a buffer of 17 is filled and gets 16.
  if (buffer == nullptr || bufferLength <= length) return length + 1;
  std::copy(path.begin(), path.end(), buffer);
  buffer[length] = 0;
  SetLastError(ERROR_SUCCESS);
  return length;
}

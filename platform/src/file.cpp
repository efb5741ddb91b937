// Files through CreateFileW. The host file is opened without truncation first, so the
// sharing check runs before anything is changed; a refused open leaves the file intact.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

#include "handle_table.h"
#include "host_file.h"
#include "open_files.h"
#include "platform/error.h"
#include "platform/fault.h"
#include "platform/prefix.h"
#include "platform/text.h"
#include "volume_device.h"

namespace {

// Owns the descriptor and the sharing entry, both of which last as long as the last shared_ptr. A
// transfer holds its own reference through FindFile, so the descriptor stays open under it even if
// the handle is closed on another thread meanwhile.
struct OpenFile final : lq::HandleObject {
  int fd = -1;
  lq::OpenFileEntry entry{};
  std::mutex ioMutex;  // one transfer or seek at a time per handle, as synchronous I/O is

  ~OpenFile() override {
    {
      // The entry goes before the descriptor is closed: once the file is closed the host may reuse
      // its inode number, and a leftover entry would then match an unrelated file. The destructor
      // takes the open-files mutex itself, so the last reference is not to be dropped by code that
      // holds it.
      std::lock_guard lock(lq::OpenFilesMutex());
      lq::UnregisterOpenFile(&entry);
    }
    if (fd >= 0) ::close(fd);
  }
};

// A bit outside this mask makes CreateFileW fail. Of the bits inside it, FILE_FLAG_WRITE_THROUGH
// alone changes how the host file is opened.
constexpr DWORD kSupportedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL |
                                       FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING;

bool FolderExists(const std::string& hostPath) {
  struct stat info {};
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The last error for a failed lookup of an existing name: a missing file, or a missing
// folder on the way to it.
DWORD MissingError(const std::string& hostPath, int err) {
  // ENOENT does not say which part is missing. For "jobs/a.txt" the folder "jobs" is looked up: if
  // it is there the file is missing, otherwise the path is.
  if (err == ENOENT) {
    return FolderExists(lq::ParentFolder(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }
  return LqErrorFromErrno(err);
}

// The last error for a failed creation: there the file may be missing, only a folder not.
DWORD CreateError(int err) {
  return err == ENOENT ? ERROR_PATH_NOT_FOUND : LqErrorFromErrno(err);
}

// Callers return at once on false without setting an error of their own, so the last error has to
// be set by the time this returns.
bool MapPath(LPCWSTR fileName, std::string& hostPath) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return LqMapWindowsPath(std::u16string_view(fileName, LqWideLength(fileName)), hostPath);
}

std::shared_ptr<OpenFile> FindFile(HANDLE file) {
  auto found = lq::Find<OpenFile>(file, lq::HandleKind::File);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// Device and inode identify the file, so two paths that reach it through links count as the same
// file in the sharing checks. The errno goes out through `err` instead of the last error, because
// for a target that is about to be created a failed lookup is no failure. The other outputs are
// then left unchanged.
bool IdentityOf(const std::string& hostPath, lq::FileIdentity& identity, bool& isFolder, int& err) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) {
    err = errno;
    return false;
  }
  identity = {info.st_dev, info.st_ino};
  isFolder = S_ISDIR(info.st_mode);
  return true;
}

// Opens the host file for a disposition; `existed` tells whether it was there before.
int OpenForDisposition(const std::string& hostPath, int mode, DWORD disposition, bool& existed,
                       DWORD& error) {
  const char* path = hostPath.c_str();
  if (disposition == CREATE_NEW) {
    existed = false;
    // O_EXCL makes the test and the creation one step, so of two processes creating the same name
    // only one succeeds.
    const int fd = ::open(path, mode | O_CREAT | O_EXCL, 0666);
    if (fd < 0) error = errno == EEXIST ? ERROR_FILE_EXISTS : CreateError(errno);
    return fd;
  }
  if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    // Set before the open is tried; the caller looks at it only when a descriptor came back.
    existed = true;
    const int fd = ::open(path, mode);
    if (fd < 0) error = MissingError(hostPath, errno);
    return fd;
  }
  // CREATE_ALWAYS and OPEN_ALWAYS: open what is there, else create; retry if another
  // process creates or deletes it between the two tries.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = ::open(path, mode);
    if (fd >= 0) {
      existed = true;
      return fd;
    }
    if (errno != ENOENT) {
      error = MissingError(hostPath, errno);
      return -1;
    }
    // O_EXCL keeps `existed` exact: with O_CREAT alone a file made by someone else just now would
    // pass for a new one, and would be neither truncated nor reported as existing. EEXIST here
    // means that the file appeared after the first try, so the loop opens it in the next round.
    fd = ::open(path, mode | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      existed = false;
      return fd;
    }
    if (errno != EEXIST) {
      error = CreateError(errno);
      return -1;
    }
  }
  // Reached only when the file appeared and vanished between the two tries in all 16 rounds.
  error = ERROR_SHARING_VIOLATION;
  return -1;
}

}  // namespace

// Checks the arguments, hands volume names to OpenVolume, then opens the host file, tests sharing,
// truncates and registers, in that order. Each refusal after the open closes the descriptor again,
// and the handle is made only when nothing can be refused any more.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  const bool wantsRead = (desiredAccess & GENERIC_READ) != 0;
  const bool wantsWrite = (desiredAccess & GENERIC_WRITE) != 0;
  // The disposition test relies on the constants running without gaps from CREATE_NEW to
  // TRUNCATE_EXISTING. An access of 0 passes; such a handle is then refused by ReadFile and
  // WriteFile.
  if ((desiredAccess & ~(GENERIC_READ | GENERIC_WRITE)) != 0 ||
      (shareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) != 0 ||
      creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
      (creationDisposition == TRUNCATE_EXISTING && !wantsWrite) ||
      (flagsAndAttributes & ~kSupportedAttributes) != 0 || templateFile != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // A null name skips the volume test and is refused by MapPath below.
  if (fileName != nullptr) {
    const char letter = lq::VolumeLetter(std::u16string_view(fileName, LqWideLength(fileName)));
    if (letter != 0) return lq::OpenVolume(letter, desiredAccess, creationDisposition);
  }
  std::string hostPath;
  if (!MapPath(fileName, hostPath)) return INVALID_HANDLE_VALUE;

  // Truncation needs a writable descriptor even when the caller asked only to read; the
  // handle still refuses WriteFile by its recorded access.
  const bool truncates =
      creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  const bool hostWrite = wantsWrite || truncates;
  // CREATE_ALWAYS with read access gives O_RDWR and with write access alone O_WRONLY;
  // OPEN_EXISTING with read access gives O_RDONLY.
  int mode = hostWrite ? (wantsRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Keeps the descriptor from leaking into programs started with exec, where it would hold the
  // file open without an entry here.
  mode |= O_CLOEXEC;
  if ((flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) != 0) mode |= O_DSYNC;

  // Held until the entry is registered. If it were released after the sharing check, two
  // conflicting opens could both pass before either was on record.
  std::lock_guard lock(lq::OpenFilesMutex());
  lq::FileIdentity identity{};
  bool isFolder = false;
  int err = 0;
  // A failed lookup is no error yet: the file may be about to be created, and otherwise the open
  // below reports the reason.
  if (IdentityOf(hostPath, identity, isFolder, err) && isFolder) {
    SetLastError(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  bool existed = false;
  DWORD error = ERROR_SUCCESS;
  const int fd = OpenForDisposition(hostPath, mode, creationDisposition, existed, error);
  if (fd < 0) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // Asks the descriptor, not the path: the file may have been created just now, or the name may
  // have come to mean another file since the lookup above.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  identity = {info.st_dev, info.st_ino};
  if (lq::SharingConflicts(identity, desiredAccess, shareMode)) {
    ::close(fd);
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  // Comes after the sharing check, so a refused open loses no data. A file created just now is
  // empty already and needs no truncation.
  if (existed && truncates && ::ftruncate(fd, 0) != 0) {
    const DWORD truncateError = LqErrorFromErrno(errno);
    ::close(fd);
    SetLastError(truncateError);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<OpenFile>();
  file->fd = fd;
  // The requested access is recorded, not the host mode, which may be wider because of truncation.
  // The entry is registered by address; moving the shared_ptr into the handle table does not move
  // the object, so the address stays valid.
  file->entry = {identity, desiredAccess, shareMode};
  lq::RegisterOpenFile(&file->entry);
  const HANDLE handle = lq::InsertHandle(lq::HandleKind::File, std::move(file));
  const bool reportsExisting =
      creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // ERROR_ALREADY_EXISTS comes with a valid handle here and only informs the caller. It is set
  // last, so that no earlier step can overwrite it.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              OVERLAPPED* overlapped) {
  // Cleared before any check, so a refused call reports 0 bytes and not a stale count.
  if (bytesRead != nullptr) *bytesRead = 0;
  // A volume handle takes its own path; anything else goes on to FindFile, which sets the error
  // for an unknown handle.
  if (auto volume = lq::FindVolume(file)) {
    if (overlapped != nullptr || bytesRead == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return lq::ReadVolume(*volume, buffer, bytesToRead, bytesRead);
  }
  auto found = FindFile(file);
  if (!found) return FALSE;
  if (overlapped != nullptr || bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((found->entry.access & GENERIC_READ) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard lock(found->ioMutex);
  auto* bytes = static_cast<char*>(buffer);
  DWORD done = 0;
  // Goes on after short reads until the request is met, the file ends or an error comes. With 7
  // bytes left and 10 asked for, the first read gives 7, the next 0, and the call succeeds with 7.
  while (done < bytesToRead) {
    const ssize_t got = ::read(found->fd, bytes + done, bytesToRead - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *bytesRead = done;
      // The shared errno table turns EIO into a write fault, so a read has to name its own error.
      SetLastError(errno == EIO ? ERROR_READ_FAULT : LqErrorFromErrno(errno));
      return FALSE;
    }
    if (got == 0) break;  // end of file: success with fewer bytes
    done += static_cast<DWORD>(got);
  }
  *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               OVERLAPPED* overlapped) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (auto volume = lq::FindVolume(file)) {
    if (overlapped != nullptr || bytesWritten == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (LqShouldFail(LqFault::FileWrite)) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    return lq::WriteVolume(*volume, buffer, bytesToWrite, bytesWritten);
  }
  auto found = FindFile(file);
  if (!found) return FALSE;
  if (overlapped != nullptr || bytesWritten == nullptr || (buffer == nullptr && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((found->entry.access & GENERIC_WRITE) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Stands after the argument and access checks, so refused calls do not use up a number. One
  // WriteFile counts once, however many host writes the loop below needs.
  if (LqShouldFail(LqFault::FileWrite)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  std::lock_guard lock(found->ioMutex);
  const auto* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t put = ::write(found->fd, bytes + done, bytesToWrite - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that returns 0 is treated as a full disk; going round again could loop forever. The
    // bytes that did get out are still reported, as the file position has moved past them.
    if (put <= 0) {
      *bytesWritten = done;
      const int err = put < 0 ? errno : ENOSPC;
      // EFBIG has no entry in the shared errno table and would come out as ERROR_INVALID_FUNCTION.
      SetLastError(err == EFBIG ? ERROR_DISK_FULL : LqErrorFromErrno(err));
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  *bytesWritten = done;
  return TRUE;
}

// Works out the absolute target first and moves the descriptor only in the last step, so a refused
// seek leaves the position where it was.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  if (auto volume = lq::FindVolume(file)) {
    return lq::SeekVolume(*volume, distance, distanceHigh, moveMethod);
  }
  auto found = FindFile(file);
  if (!found) return INVALID_SET_FILE_POINTER;
  // Without the high part the distance is a signed 32-bit value; with it, the two halves
  // form one signed 64-bit distance.
  std::int64_t move = distance;
  if (distanceHigh != nullptr) {
    // The casts to unsigned stop a negative low half from spreading its sign over the high half. A
    // high part of -1 and a low part of -10 join to 0xFFFFFFFFFFFFFFF6, which is -10 again.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
        static_cast<std::uint32_t>(distance);
    move = static_cast<std::int64_t>(bits);
  }
  std::lock_guard lock(found->ioMutex);
  std::int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(found->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    // The size comes from fstat because seeking to the end would move the position before the
    // target is checked.
    base = ::fstat(found->fd, &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(LqErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  std::int64_t target = 0;
  // From position 5 a move of -8 gives -3 and is refused. A target past the end is accepted; the
  // file does not grow until something is written there.
  if (__builtin_add_overflow(base, move, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // The largest position that fits without the high part is 0xFFFFFFFE, since 0xFFFFFFFF is the
  // failure value.
  if (distanceHigh == nullptr && target > static_cast<std::int64_t>(UINT32_MAX - 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);  // the position could not be reported
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(found->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    SetLastError(LqErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  const auto position = static_cast<std::uint64_t>(target);
  // Position 5 GiB is 0x140000000: the high part becomes 1 and the returned low part 0x40000000.
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(position >> 32);
  // A low part of 0xFFFFFFFF is a valid result; callers tell it by the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  if (lq::FindVolume(file)) {
    SetLastError(ERROR_INVALID_FUNCTION);  // a volume has no file size
    return INVALID_FILE_SIZE;
  }
  auto found = FindFile(file);
  if (!found) return INVALID_FILE_SIZE;
  struct stat info {};
  if (::fstat(found->fd, &info) != 0) {
    SetLastError(LqErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Without `sizeHigh` the upper half is dropped, so a size of 4 GiB or more is not told from a
  // smaller one.
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// The file a delete or a move takes away: it must exist, be no folder, and every open
// handle to it must share deletion. Sets the last error otherwise.
static bool IdentifyRemovableFile(const std::string& hostPath, lq::FileIdentity& identity) {
  bool isFolder = false;
  int err = 0;
  // To be called with the open-files mutex held, as DeleteFileW and MoveFileExW do; otherwise a
  // new handle could be opened between this answer and the removal.
  if (!IdentityOf(hostPath, identity, isFolder, err)) {
    SetLastError(MissingError(hostPath, err));
    return false;
  }
  if (isFolder) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!lq::DeleteIsShared(identity)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  return true;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  std::string hostPath;
  if (!MapPath(fileName, hostPath)) return FALSE;
  std::lock_guard lock(lq::OpenFilesMutex());
  lq::FileIdentity identity{};
  if (!IdentifyRemovableFile(hostPath, identity)) return FALSE;
  // The name disappears at once, while handles that are still open keep reaching the data through
  // their descriptors.
  if (::unlink(hostPath.c_str()) != 0) {
    SetLastError(MissingError(hostPath, errno));
    return FALSE;
  }
  return TRUE;
}

// The source is read into memory as a whole and then written as the target. The open-files mutex
// is held throughout, so opens, deletes and moves wait until a large copy is done.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string sourcePath;
  std::string targetPath;
  if (!MapPath(existingFileName, sourcePath) || !MapPath(newFileName, targetPath)) return FALSE;
  std::lock_guard lock(lq::OpenFilesMutex());
  lq::FileIdentity source{};
  bool isFolder = false;
  int err = 0;
  if (!IdentityOf(sourcePath, source, isFolder, err)) {
    SetLastError(MissingError(sourcePath, err));
    return FALSE;
  }
  // The source is read as a reader that lets others read and write, so a job file that
  // its writer keeps open with shared access can be copied.
  if (isFolder) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (lq::SharingConflicts(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  lq::FileIdentity target{};
  // A failed lookup counts as "no target yet"; a missing folder or a similar obstacle shows up
  // when the target is written.
  if (IdentityOf(targetPath, target, isFolder, err)) {
    if (failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (isFolder) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The target is replaced as by a writer that shares nothing.
    if (lq::SharingConflicts(target, GENERIC_WRITE, 0)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  std::string bytes;
  if (!lq::ReadWholeFile(sourcePath, bytes, err)) {
    SetLastError(MissingError(sourcePath, err));
    return FALSE;
  }
  struct stat info {};
  // The copy takes over the permission bits of the source, without set-id or sticky bits; 0644
  // stands in when they cannot be read.
  const unsigned mode = ::stat(sourcePath.c_str(), &info) == 0 ? (info.st_mode & 0777u) : 0644u;
  // `failIfExists` is passed on as well, because a process outside this lock may have created the
  // target since the lookup.
  if (!lq::ReplaceFile(targetPath, bytes, failIfExists != FALSE, mode, err)) {
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : CreateError(err));
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string sourcePath;
  std::string targetPath;
  if (!MapPath(existingFileName, sourcePath) || !MapPath(newFileName, targetPath)) return FALSE;
  std::lock_guard lock(lq::OpenFilesMutex());
  lq::FileIdentity source{};
  if (!IdentifyRemovableFile(sourcePath, source)) return FALSE;
  bool isFolder = false;
  int err = 0;
  lq::FileIdentity target{};
  if (IdentityOf(targetPath, target, isFolder, err)) {
    // Tested before the folder check, so without the replace flag a folder at the target also
    // reports ERROR_ALREADY_EXISTS.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (isFolder) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (!lq::DeleteIsShared(target)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  // rename replaces an existing target in one step, so its name is not missing in between. It
  // cannot cross file systems, and there is no fallback to copying.
  if (::rename(sourcePath.c_str(), targetPath.c_str()) != 0) {
    SetLastError(errno == EXDEV ? ERROR_NOT_SAME_DEVICE : CreateError(errno));
    return FALSE;
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
    // Syncing the folder makes the new name itself durable. The move has already happened, so a
    // failure here does not change the result.
    const int fd = ::open(lq::ParentFolder(targetPath).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  if (auto volume = lq::FindVolume(file)) return lq::FlushVolume(*volume);
  auto found = FindFile(file);
  if (!found) return FALSE;
  if ((found->entry.access & GENERIC_WRITE) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard lock(found->ioMutex);
  if (::fsync(found->fd) != 0) {
    SetLastError(LqErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CancelIo(HANDLE file) {
  // Transfers finish inside ReadFile and WriteFile, so nothing is ever pending; the call only
  // checks that the handle is valid.
  if (lq::FindVolume(file)) return TRUE;
  return FindFile(file) ? TRUE : FALSE;
}

BOOL SetEndOfFile(HANDLE file) {
  auto found = FindFile(file);
  if (!found) return FALSE;
  if ((found->entry.access & GENERIC_WRITE) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Keeps a transfer or seek on the same handle from moving the position between the two steps.
  // ftruncate works in both directions: at position 100 a file of 40 bytes grows to 100, filled
  // with zeros.
  std::lock_guard lock(found->ioMutex);
  const off_t position = ::lseek(found->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(found->fd, position) != 0) {
    SetLastError(errno == EFBIG ? ERROR_DISK_FULL : LqErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

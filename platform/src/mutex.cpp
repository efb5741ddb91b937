// Mutexes. A named one is one object per process, shared by all its handles, backed by a
// lock file under <prefix>/.mutex/ that carries two open-file-description locks: byte 0,
// held shared by every process that has the name open (so a creator can tell whether the
// name exists elsewhere), and byte 1, held exclusively by the process whose thread owns the
// mutex. Both go away with the descriptor, so a process that dies frees its names.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "host_file.h"
#include "platform/error.h"
#include "platform/prefix.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "waitable.h"

namespace {

bool FileLock(int fd, short type, off_t byte, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

struct Mutex final : lq::Waitable {
  DWORD owner = 0;
  unsigned recursion = 0;
  int fd = -1;  // lock file of a named mutex
  bool fileOwned = false;

  ~Mutex() override {
    if (fd >= 0) ::close(fd);
  }

  bool Ready(DWORD thread) override {
    if (owner == thread) return true;
    if (owner != 0) return false;
    if (fd < 0 || fileOwned) return true;
    fileOwned = FileLock(fd, F_WRLCK, 1, false);
    return fileOwned;
  }
  void Take(DWORD thread) override {
    owner = thread;
    ++recursion;
  }
  void Untake(DWORD) override {
    if (owner == 0 && fileOwned) {
      FileLock(fd, F_UNLCK, 1, false);
      fileOwned = false;
    }
  }
  bool NeedsPolling() const override { return fd >= 0; }
};

struct Names {
  std::mutex mutex;
  std::map<std::u16string, std::weak_ptr<Mutex>> byName;
};

Names& TheNames() {
  static auto* names = new Names;
  return *names;
}

// A file name for an object name: letters, digits, '-', '_' and '.' as they are, every
// other UTF-16 unit as %XXXX, so that distinct names never share a file.
std::string LockFileName(std::u16string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (const char16_t c : name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
                       (c == u'.' && !file.empty());
    if (plain) {
      file += static_cast<char>(c);
    } else {
      file += '%';
      for (int shift = 12; shift >= 0; shift -= 4) file += kHex[(c >> shift) & 0xF];
    }
  }
  return file;
}

// Opens the lock file and joins the name; `existed` tells whether another process had it.
bool JoinName(std::u16string_view name, int& fd, bool& existed) {
  const std::string folder = LqPrefixPath() + "/.mutex";
  int err = 0;
  if (!lq::MakeFolders(folder, err)) {
    SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : LqErrorFromErrno(err));
    return false;
  }
  const std::string path = folder + "/" + LockFileName(name);
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetLastError(LqErrorFromErrno(errno));
    return false;
  }
  // Alone when the whole byte can be taken; the exclusive lock then turns into a shared one
  // in one step, so two creators never both see themselves alone.
  existed = !FileLock(fd, F_WRLCK, 0, false);
  if (!FileLock(fd, F_RDLCK, 0, true)) {
    SetLastError(LqErrorFromErrno(errno));
    ::close(fd);
    fd = -1;
    return false;
  }
  return true;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  const DWORD thread = GetCurrentThreadId();
  if (name == nullptr) {
    auto mutex = std::make_shared<Mutex>();
    if (initialOwner) mutex->Take(thread);
    const HANDLE handle = lq::InsertHandle(lq::HandleKind::Mutex, std::move(mutex));
    SetLastError(ERROR_SUCCESS);
    return handle;
  }
  const std::u16string key(name, LqWideLength(name));
  if (key.find(u'\\') != std::u16string::npos) {
    SetLastError(ERROR_PATH_NOT_FOUND);  // object namespaces are not supported
    return nullptr;
  }
  Names& names = TheNames();
  std::lock_guard lock(names.mutex);
  if (auto existing = names.byName[key].lock()) {
    // An existing object is opened as it is; the initial owner flag is ignored.
    const HANDLE handle = lq::InsertHandle(lq::HandleKind::Mutex, std::move(existing));
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  auto mutex = std::make_shared<Mutex>();
  bool existed = false;
  if (!JoinName(key, mutex->fd, existed)) return nullptr;
  if (initialOwner && !existed) {
    // Nobody else can see the object yet, so it needs no lock of this process.
    mutex->fileOwned = FileLock(mutex->fd, F_WRLCK, 1, true);
    mutex->Take(thread);
  }
  names.byName[key] = mutex;
  const HANDLE handle = lq::InsertHandle(lq::HandleKind::Mutex, std::move(mutex));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto found = lq::Find<Mutex>(mutex, lq::HandleKind::Mutex);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const DWORD thread = GetCurrentThreadId();
  bool owned = false;
  lq::ChangeSyncState([&] {
    if (found->owner != thread || found->recursion == 0) return;
    owned = true;
    if (--found->recursion > 0) return;
    found->owner = 0;
    if (found->fileOwned) {
      FileLock(found->fd, F_UNLCK, 1, false);
      found->fileOwned = false;
    }
  });
  if (!owned) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

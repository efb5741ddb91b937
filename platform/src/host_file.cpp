/*
 * Reads, replaces and creates files and folders on the host through POSIX calls. A replacement
 * first clears out old temporary files, then writes a new one in the target's folder, flushes it,
 * and only then gives it the final name, so a reader finds either the old content or the new.
 * Failures come back as false with the errno value in err, copied before a later call can change
 * errno.
 */
#include "host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace lq {

std::string ParentFolder(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Without this case "/x" would give an empty string instead of the root.
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

bool ReadWholeFile(const std::string& hostPath, std::string& bytes, int& err) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  // Cleared only once the file is open: a failed open leaves the caller's string alone, while a
  // failed read leaves the part read so far.
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      err = errno;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

namespace {

bool WriteAll(int fd, std::string_view bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      err = errno;
      return false;
    }
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// A replacement holds a lock on its temporary file until the file is moved into place, so
// one that nobody holds was left by a writer that died (killed, or the machine lost power).
// A file just made may not be locked yet: only one older than this is taken for left.
constexpr std::int64_t kAbandonedAfterNanoseconds = 1000000000;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void RemoveAbandonedTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The six extra characters are the ones mkostemp fills in. For "a.txt" the prefix is
    // ".a.txt.new-", 11 characters, so only names of 17 are considered.
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const std::string path = folder + "/" + std::string(name);
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a pipe
    // that has the same name pattern.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // The lock is tried last and without waiting: if a writer holds it, flock fails and the file
    // stays.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        Nanoseconds(now) - Nanoseconds(info.st_mtim) > kAbandonedAfterNanoseconds &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Flushing the file does not flush its name; the folder must be synced for the new entry to
// survive a power loss.
bool SyncFolder(const std::string& folder, int& err) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) err = errno;
  ::close(fd);
  return ok;
}

}  // namespace

bool ReplaceFile(const std::string& hostPath, std::string_view bytes, bool noReplace, unsigned mode,
                 int& err) {
  const std::string folder = ParentFolder(hostPath);
  const auto slash = hostPath.find_last_of('/');
  const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  const std::string prefix = "." + base + ".new-";
  RemoveAbandonedTemporaries(folder, prefix);
  std::string temp = folder + "/" + prefix + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  ::flock(fd, LOCK_EX);  // ours until it is in place; see RemoveAbandonedTemporaries
  struct stat existing {};
  if (::stat(hostPath.c_str(), &existing) == 0) mode = existing.st_mode & 07777u;
  // mkostemp creates the file for its owner only, so the mode is set explicitly, and fchmod
  // ignores the umask. In each step the comma expression saves errno and yields false, which skips
  // the steps after it and keeps the first error.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false);
  ok = ok && WriteAll(fd, bytes, err);
  // Flushed before the move, so the final name does not come to refer to content that has not
  // reached the disk.
  ok = ok && (::fsync(fd) == 0 || (err = errno, false));
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && noReplace) {
    // link() refuses an existing name, so a file that appeared meanwhile is not replaced.
    ok = ::link(temp.c_str(), hostPath.c_str()) == 0 || (err = errno, false);
    ::unlink(temp.c_str());
  } else if (ok) {
    ok = ::rename(temp.c_str(), hostPath.c_str()) == 0 || (err = errno, false);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // If this fails the result is false although the new content is already in place.
  return SyncFolder(folder, err);
}

bool MakeFolders(const std::string& hostPath, int& err) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    err = ENOTDIR;
    return false;
  }
  const std::string parent = ParentFolder(hostPath);
  // Works upwards until a folder exists, then creates on the way back: with only "/a" present,
  // "/a/b/c" makes "/a/b" first. "/" and "." are their own parents, which ends the recursion.
  if (parent != hostPath && !MakeFolders(parent, err)) return false;
  // EEXIST is accepted because another process may create the folder between the stat and this
  // call.
  if (::mkdir(hostPath.c_str(), 0777) != 0 && errno != EEXIST) {
    err = errno;
    return false;
  }
  return true;
}

}  // namespace lq

#include "host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lq {

std::string ParentFolder(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

bool ReadWholeFile(const std::string& hostPath, std::string& bytes, int& err) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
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
    done += static_cast<std::size_t>(put);
  }
  return true;
}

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
  std::string temp = folder + "/." + base + ".new-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    err = errno;
    return false;
  }
  struct stat existing {};
  if (::stat(hostPath.c_str(), &existing) == 0) mode = existing.st_mode & 07777u;
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false);
  ok = ok && WriteAll(fd, bytes, err);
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
  if (parent != hostPath && !MakeFolders(parent, err)) return false;
  if (::mkdir(hostPath.c_str(), 0777) != 0 && errno != EEXIST) {
    err = errno;
    return false;
  }
  return true;
}

}  // namespace lq

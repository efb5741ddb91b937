/*
 * Opens Unix stream sockets and moves blocks of an exact size over them. Connecting and listening
 * both hand WithAddress a function that makes the socket, so the handling of long paths is in one
 * place. The descriptor returned belongs to the caller, while SendAll and ReceiveAll only borrow
 * theirs and block until the whole size has passed or the stream fails.
 */
#include "unix_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_file.h"

namespace lq {
namespace {

// Runs `use` with an address for `path`; a long path goes through its folder's descriptor.
template <typename Use>
int WithAddress(const std::string& path, int& err, Use use) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  int folder = -1;
  std::string name = path;
  // The terminating zero must fit too: with Linux's 108-byte field, 107 characters go in directly
  // and 108 take the other way.
  if (name.size() >= sizeof address.sun_path) {
    // O_PATH gives a descriptor that only names the folder, so no read permission on it is needed.
    folder = ::open(ParentFolder(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
      err = errno;
      return -1;
    }
    const auto slash = path.find_last_of('/');
    name = "/proc/self/fd/" + std::to_string(folder) + "/" + path.substr(slash + 1);
    if (name.size() >= sizeof address.sun_path) {
      ::close(folder);
      err = ENAMETOOLONG;
      return -1;
    }
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  // The folder stays open until here because the /proc path resolves only while its descriptor
  // exists.
  const int fd = use(address, err);
  if (folder >= 0) ::close(folder);
  return fd;
}

}  // namespace

int ConnectUnixSocket(const std::string& path, int& err) {
  return WithAddress(path, err, [](const sockaddr_un& address, int& error) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    int result = 0;
    do {
      result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      // Saved before close, which may change errno.
      error = errno;
      ::close(fd);
      return -1;
    }
    return fd;
  });
}

int ListenUnixSocket(const std::string& path, int& err) {
  return WithAddress(path, err, [](const sockaddr_un& address, int& error) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    // bind creates the socket file and fails if the name is already taken; no old file is removed
    // here.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
      error = errno;
      ::close(fd);
      return -1;
    }
    return fd;
  });
}

// Continues after short sends and interrupted calls. MSG_NOSIGNAL turns a closed peer into an
// error result where SIGPIPE would by default end the process.
bool SendAll(int fd, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t sent = ::send(fd, at, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// A result of 0 means the peer closed the stream. After a failure part of the block may already
// have been taken, so the stream can no longer be read from a message boundary.
bool ReceiveAll(int fd, void* bytes, std::size_t size) {
  auto* at = static_cast<char*>(bytes);
  while (size > 0) {
    const ssize_t got = ::recv(fd, at, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace lq

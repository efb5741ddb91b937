// The endpoint's server: one thread accepts, one thread per connection (a few at most)
// reads its requests in order. Every handler call happens under one lock, so the handler sees one
// request at a time. Connection threads never close their own descriptor; it is closed when the
// thread has been joined, so a shutdown from DropConnections can never hit a reused one.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <thread>

#include "platform/error.h"
#include "platform/volume.h"
#include "platform/volume_endpoint.h"
#include "unix_socket.h"

LqVolumeHandler::~LqVolumeHandler() = default;

namespace {

// Kept in a std::list because the connection's thread holds a reference to its element; splice and
// swap move elements between lists without changing their addresses.
struct Connection {
  unsigned id = 0;
  int fd = -1;
  std::thread thread;
  // Set by the connection's own thread as its last step, and read by other threads to learn that a
  // join will not wait long.
  std::atomic<bool> done{false};
};

}  // namespace

struct LqVolumeServer::State {
  explicit State(LqVolumeHandler& h) : handler(h) {}

  LqVolumeHandler& handler;
  std::mutex handlerMutex;  // one handler call at a time; guards lockHolder
  // Ids are handed out from 1, so 0 can stand for "nobody".
  unsigned lockHolder = 0;  // connection id, 0 when unlocked

  // Guards the list and nextId. It is not held during a join, so a slow handler call cannot block
  // the other users of the list.
  std::mutex connectionsMutex;
  std::list<Connection> connections;
  unsigned nextId = 1;

  std::string path;
  ino_t inode = 0;
  int listenFd = -1;
  // A pipe whose only use is to end the acceptor's poll; Stop writes one byte to it.
  int wakeFds[2] = {-1, -1};
  std::thread acceptor;
  bool running = false;

  void Serve(Connection& connection);
  DWORD Handle(unsigned id, const LqVolumeRequest& request, const std::vector<std::uint8_t>& data,
               std::vector<std::uint8_t>& reply, std::uint32_t& count);
  void Accept();
  void ReapFinished();
  void CloseAll(bool join);
};

// Returns the status for the response header and fills reply and count. Serve lets only three ops
// through, so the default case is a control request. Its early returns leave count at the 0 that
// Serve gave it.
DWORD LqVolumeServer::State::Handle(unsigned id, const LqVolumeRequest& request,
                                    const std::vector<std::uint8_t>& data,
                                    std::vector<std::uint8_t>& reply, std::uint32_t& count) {
  std::lock_guard lock(handlerMutex);
  switch (request.op) {
    case LQ_VOLUME_READ: {
      const DWORD status = handler.Read(request.offset, request.length, reply);
      // The count sent must match the bytes that follow the header: a failed read sends none, and
      // a handler that returns 600 bytes for a request of 512 has its reply cut to 512.
      if (status != ERROR_SUCCESS) reply.clear();
      if (reply.size() > request.length) reply.resize(request.length);
      count = static_cast<std::uint32_t>(reply.size());
      return status;
    }
    case LQ_VOLUME_WRITE: {
      const DWORD status = handler.Write(request.offset, data);
      count = status == ERROR_SUCCESS ? request.length : 0;
      return status;
    }
    default: {
      // A control request carries its code in the offset field; Serve has already checked that it
      // fits 32 bits.
      const auto code = static_cast<DWORD>(request.offset);
      if (code == FSCTL_LOCK_VOLUME && lockHolder != 0 && lockHolder != id) {
        return ERROR_ACCESS_DENIED;
      }
      // This also refuses an unlock when nobody holds the lock, since 0 is not the caller's id.
      if (code == FSCTL_UNLOCK_VOLUME && lockHolder != id) return ERROR_NOT_LOCKED;
      const DWORD status = handler.Control(code, data);
      // The holder changes only after the handler has agreed, so a failed lock or unlock leaves
      // ownership as it was.
      if (status == ERROR_SUCCESS && code == FSCTL_LOCK_VOLUME) lockHolder = id;
      if (status == ERROR_SUCCESS && code == FSCTL_UNLOCK_VOLUME) lockHolder = 0;
      count = 0;
      return status;
    }
  }
}

// Runs on the connection's thread until the peer goes, a transfer fails or a request is rejected.
// The payload is received before Handle takes the handler lock and the answer is sent after it is
// released, so a slow peer does not hold up the others.
void LqVolumeServer::State::Serve(Connection& connection) {
  const int fd = connection.fd;
  for (;;) {
    std::uint8_t header[LQ_VOLUME_REQUEST_SIZE];
    if (!lq::ReceiveAll(fd, header, sizeof header)) break;
    const LqVolumeRequest request = LqDecodeVolumeRequest(header);
    const bool known = request.op == LQ_VOLUME_READ || request.op == LQ_VOLUME_WRITE ||
                       (request.op == LQ_VOLUME_CONTROL && request.offset <= 0xFFFFFFFFu);
    std::uint8_t answer[LQ_VOLUME_RESPONSE_SIZE];
    if (!known || request.length > LQ_VOLUME_MAX_TRANSFER) {
      // The rejected request's payload has not been read, so the start of the next header is
      // unknown; the connection ends after the error is sent. The length is checked before it
      // sizes a buffer.
      LqEncodeVolumeResponse({ERROR_INVALID_PARAMETER, 0}, answer);
      lq::SendAll(fd, answer, sizeof answer);
      break;
    }
    std::vector<std::uint8_t> data;
    if (request.op != LQ_VOLUME_READ) {
      data.resize(request.length);
      if (!lq::ReceiveAll(fd, data.data(), data.size())) break;
    }
    std::vector<std::uint8_t> reply;
    std::uint32_t count = 0;
    const DWORD status = Handle(connection.id, request, data, reply, count);
    LqEncodeVolumeResponse({status, count}, answer);
    if (!lq::SendAll(fd, answer, sizeof answer)) break;
    // A read's bytes follow the header. Control leaves reply empty, so nothing more goes out for
    // it.
    if (request.op != LQ_VOLUME_WRITE && !lq::SendAll(fd, reply.data(), reply.size())) break;
  }
  {
    // A peer that leaves without unlocking must not keep the volume locked, so its hold ends here,
    // under the same lock that Handle uses.
    std::lock_guard lock(handlerMutex);
    if (lockHolder == connection.id) lockHolder = 0;
    handler.Disconnected();
  }
  // Nothing may touch the connection after this: once it is set, ReapFinished may join the thread
  // and free the element.
  connection.done = true;
}

void LqVolumeServer::State::ReapFinished() {
  std::list<Connection> finished;
  {
    std::lock_guard lock(connectionsMutex);
    for (auto it = connections.begin(); it != connections.end();) {
      // The successor is taken first, because after the splice the iterator belongs to the other
      // list.
      const auto next = std::next(it);
      if (it->done) finished.splice(finished.end(), connections, it);
      it = next;
    }
  }
  for (Connection& connection : finished) {
    connection.thread.join();
    ::close(connection.fd);
  }
}

void LqVolumeServer::State::Accept() {
  for (;;) {
    pollfd watched[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
    // The one-second timeout lets finished connections be reaped even when nobody new connects.
    // After EINTR both revents are still 0, so the loop simply goes round again.
    if (::poll(watched, 2, 1000) < 0 && errno != EINTR) break;
    // The wake pipe is looked at before the listener, so a stop wins over a connection that is
    // waiting.
    if (watched[1].revents != 0) break;
    ReapFinished();
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(connectionsMutex);
    if (connections.size() >= kLqVolumeMaxConnections) {
      ::close(fd);  // a thread each: a host that opens more is refused, not served
      continue;
    }
    Connection& connection = connections.emplace_back();
    connection.id = nextId++;
    connection.fd = fd;
    // The id and descriptor are set before the thread starts, since Serve reads both.
    connection.thread = std::thread([this, &connection] { Serve(connection); });
  }
}

void LqVolumeServer::State::CloseAll(bool join) {
  {
    std::lock_guard lock(connectionsMutex);
    for (Connection& connection : connections) {
      // A descriptor in the list is still open, because closing comes after removal from it. The
      // shutdown makes a blocked receive or send return, and Serve then ends by itself.
      if (!connection.done) ::shutdown(connection.fd, SHUT_RDWR);
    }
  }
  if (!join) return;
  std::list<Connection> all;
  {
    std::lock_guard lock(connectionsMutex);
    // The list is emptied under the lock and the threads are joined outside it.
    all.swap(connections);
  }
  for (Connection& connection : all) {
    connection.thread.join();
    ::close(connection.fd);
  }
}

LqVolumeServer::LqVolumeServer(LqVolumeHandler& handler)
    : state_(std::make_unique<State>(handler)) {}

LqVolumeServer::~LqVolumeServer() {
  Stop();
}

bool LqVolumeServed(const std::string& socketPath) {
  int err = 0;
  const int fd = lq::ConnectUnixSocket(socketPath, err);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool LqVolumeServer::Start(const std::string& socketPath) {
  State& s = *state_;
  if (s.running) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link at this path counts as a foreign file and is
  // left alone. A socket that nobody answers is a leftover and is removed, since binding to an
  // existing path fails.
  if (::lstat(socketPath.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (LqVolumeServed(socketPath)) {
      SetLastError(ERROR_BUSY);
      return false;
    }
    ::unlink(socketPath.c_str());
  }
  int err = 0;
  s.listenFd = lq::ListenUnixSocket(socketPath, err);
  if (s.listenFd < 0) {
    SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : LqErrorFromErrno(err));
    return false;
  }
  if (::pipe2(s.wakeFds, O_CLOEXEC) != 0) {
    SetLastError(LqErrorFromErrno(errno));
    ::close(s.listenFd);
    s.listenFd = -1;
    return false;
  }
  s.path = socketPath;
  // The inode lets Stop tell this socket from another one later made at the same path.
  s.inode = ::lstat(socketPath.c_str(), &info) == 0 ? info.st_ino : 0;
  s.running = true;
  s.acceptor = std::thread([&s] { s.Accept(); });
  return true;
}

void LqVolumeServer::Stop() {
  State& s = *state_;
  if (!s.running) return;
  s.running = false;
  const char wake = 1;
  while (::write(s.wakeFds[1], &wake, 1) < 0 && errno == EINTR) {
  }
  // The acceptor must end before CloseAll, or it could add a connection after the list was
  // emptied.
  s.acceptor.join();
  s.CloseAll(true);
  ::close(s.listenFd);
  ::close(s.wakeFds[0]);
  ::close(s.wakeFds[1]);
  s.listenFd = s.wakeFds[0] = s.wakeFds[1] = -1;
  // Only our own socket is removed; it may have been moved away or replaced meanwhile.
  struct stat info {};
  if (::lstat(s.path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == s.inode) {
    ::unlink(s.path.c_str());
  }
}

// The threads are not joined here; the acceptor reaps them on a later turn and goes on accepting
// new connections.
void LqVolumeServer::DropConnections() {
  state_->CloseAll(false);
}

unsigned LqVolumeServer::ConnectionCount() const {
  std::lock_guard lock(state_->connectionsMutex);
  unsigned count = 0;
  for (const Connection& connection : state_->connections) count += connection.done ? 0u : 1u;
  return count;
}

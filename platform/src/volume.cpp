// Volume handles. A block device is read and written around the page cache
// (block_device.h), an image in place with positioned transfers; a simulator's endpoint
// gets one request per transfer and answers it before the next is sent.
#include "platform/volume.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/prefix.h"
#include "platform/volume_endpoint.h"
#include "unix_socket.h"
#include "volume_device.h"

namespace lq {
namespace {

// The descriptor of a device or image.
int HostDescriptor(const Volume& volume) {
  // A block descriptor of 0 or more is what marks the volume as a device throughout this code.
  return volume.block.fd >= 0 ? volume.block.fd : volume.fd;
}

bool Aligned(std::uint64_t value) {
  return value % LQ_VOLUME_SECTOR_SIZE == 0;
}

// One request to the endpoint; the caller holds the volume's io lock. False when the
// connection failed (last error set); otherwise the server's answer is in `response` and
// its data in `reply`.
bool Exchange(Volume& volume, const LqVolumeRequest& request, const void* data,
              LqVolumeResponse& response, std::vector<std::uint8_t>& reply) {
  // Once an exchange has failed, the stream may stop in the middle of a message, so the flag is
  // never set again here and later requests fail without touching the socket.
  if (volume.connected) {
    std::uint8_t header[LQ_VOLUME_REQUEST_SIZE];
    LqEncodeVolumeRequest(request, header);
    std::uint8_t answer[LQ_VOLUME_RESPONSE_SIZE];
    // In a read request `length` is the number of bytes wanted, so no data follows the header.
    const bool sendsData = request.op != LQ_VOLUME_READ && request.length > 0;
    bool ok = SendAll(volume.fd, header, sizeof header) &&
              (!sendsData || SendAll(volume.fd, data, request.length)) &&
              ReceiveAll(volume.fd, answer, sizeof answer);
    if (ok) {
      response = LqDecodeVolumeResponse(answer);
      // The answer to a write uses `count` for the bytes written; for the other requests it is the
      // size of the data that follows.
      const bool carriesData = request.op != LQ_VOLUME_WRITE;
      if (carriesData) {
        // Checked before the reply buffer is sized from it. A count over the limit is treated like
        // a broken connection, since the data behind it is left unread.
        ok = response.count <= LQ_VOLUME_MAX_TRANSFER;
        if (ok) {
          reply.resize(response.count);
          ok = ReceiveAll(volume.fd, reply.data(), reply.size());
        }
      }
    }
    if (ok) return true;
    volume.connected = false;
  }
  SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return false;
}

// Access is tested first, then the request's shape. Both the length and the current position must
// be whole sectors, so an unaligned seek shows up only at the next transfer. The caller holds the
// io lock, as the position is read here.
bool CheckTransfer(const Volume& volume, const void* buffer, DWORD bytes, DWORD access) {
  if ((volume.access & access) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if ((buffer == nullptr && bytes > 0) || !Aligned(bytes) || !Aligned(volume.position) ||
      bytes > LQ_VOLUME_MAX_TRANSFER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// A block device reports no size in st_size, hence the ioctl. A result of -1 leaves errno for the
// caller to translate.
std::int64_t DeviceSize(int fd) {  // BLKGETSIZE64 for a block device
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  if (S_ISBLK(info.st_mode)) {
    std::uint64_t size = 0;
    if (::ioctl(fd, BLKGETSIZE64, &size) != 0) return -1;
    return static_cast<std::int64_t>(size);
  }
  return info.st_size;
}

bool KnownRequest(DWORD code) {
  switch (code) {
    case FSCTL_LOCK_VOLUME:
    case FSCTL_UNLOCK_VOLUME:
    case FSCTL_DISMOUNT_VOLUME:
    case IOCTL_STORAGE_MEDIA_REMOVAL:
    case IOCTL_STORAGE_EJECT_MEDIA:
    case IOCTL_STORAGE_RESET_DEVICE:
      return true;
    default:
      return false;
  }
}

// A request on a device or image of this computer. The volume lock is an exclusive flock
// on the handle's own descriptor, so it holds against every other handle, of this process
// or another, and goes with the handle.
DWORD ControlDevice(Volume& volume, DWORD code, const void* input) {
  const int fd = HostDescriptor(volume);
  const bool device = volume.block.fd >= 0;
  switch (code) {
    case FSCTL_LOCK_VOLUME:
      // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its release.
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : LqErrorFromErrno(errno);
      }
      volume.locked = true;
      return ERROR_SUCCESS;
    case FSCTL_UNLOCK_VOLUME:
      // The kernel accepts an unlock without a lock, so the flag is what tells the two cases
      // apart.
      if (!volume.locked) return ERROR_NOT_LOCKED;
      ::flock(fd, LOCK_UN);
      volume.locked = false;
      return ERROR_SUCCESS;
    case IOCTL_STORAGE_RESET_DEVICE:
    case FSCTL_DISMOUNT_VOLUME:
      // Reset and dismount both come down to writing out what is pending; the handle stays usable.
      if (device) return FlushBlockDevice(volume.block);
      return ::fsync(fd) == 0 ? ERROR_SUCCESS : LqErrorFromErrno(errno);
    case IOCTL_STORAGE_MEDIA_REMOVAL:
      // An image has no medium to hold or eject, so these requests succeed without doing anything.
      if (!device) return ERROR_SUCCESS;
      return AllowRemoval(volume.block,
                          static_cast<const PREVENT_MEDIA_REMOVAL*>(input)->PreventMediaRemoval);
    case IOCTL_STORAGE_EJECT_MEDIA:
      return device ? EjectBlockDevice(volume.block) : ERROR_SUCCESS;
    default:
      return ERROR_SUCCESS;
  }
}

}  // namespace

// Runs when the last shared pointer goes, so a thread still inside a transfer with its own pointer
// keeps the descriptor open. Closing also drops a volume lock.
Volume::~Volume() {
  if (fd >= 0) ::close(fd);
  if (block.fd >= 0) ::close(block.fd);
}

// Accepts exactly the six characters of a name such as \\.\E: and answers with the lower-case
// letter, here e. Anything else, a trailing backslash included, gives 0.
char VolumeLetter(std::u16string_view name) {
  if (name.size() != 6 || name[0] != u'\\' || name[1] != u'\\' || name[2] != u'.' ||
      name[3] != u'\\' || name[5] != u':') {
    return 0;
  }
  const char16_t letter = name[4];
  if (letter >= u'a' && letter <= u'z') return static_cast<char>(letter);
  if (letter >= u'A' && letter <= u'Z') return static_cast<char>(letter - u'A' + u'a');
  return 0;
}

// Opens what the prefix has under the drive letter and chooses the way of access by file type: a
// socket is an endpoint, a block device goes to OpenBlockDevice, and a regular file is an image.
// On an early return the shared pointer frees the volume, which closes a descriptor already
// opened.
HANDLE OpenVolume(char letter, DWORD access, DWORD disposition) {
  if (disposition != OPEN_EXISTING) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // For the letter d this is dosdevices/d:: in the prefix; the second colon sets the device apart
  // from the drive's folder.
  const std::string path = LqPrefixPath() + "/dosdevices/" + letter + "::";
  struct stat info {};
  // stat follows links, so both the type and the identity are those of the target.
  if (::stat(path.c_str(), &info) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto volume = std::make_shared<Volume>();
  volume->access = access;
  volume->identity = {info.st_dev, info.st_ino};
  int err = 0;
  if (S_ISSOCK(info.st_mode)) {
    volume->endpoint = true;
    volume->fd = ConnectUnixSocket(path, err);
    if (volume->fd < 0) {
      // The name can vanish between stat and connect, which counts as not found. A socket that
      // nobody serves gives another error and is reported as not ready.
      SetLastError(err == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_NOT_READY);
      return INVALID_HANDLE_VALUE;
    }
  } else if (S_ISBLK(info.st_mode)) {
    const DWORD status = OpenBlockDevice(path, letter, (access & GENERIC_READ) != 0,
                                         (access & GENERIC_WRITE) != 0, volume->block);
    if (status != ERROR_SUCCESS) {
      SetLastError(status);
      return INVALID_HANDLE_VALUE;
    }
  } else if (S_ISREG(info.st_mode)) {
    // An image file: every process reaches it through the same page cache, so a change
    // made through another descriptor is seen without going around the cache.
    const bool writes = (access & GENERIC_WRITE) != 0;
    const bool reads = (access & GENERIC_READ) != 0;
    // With neither access flag the file is opened for reading, but CheckTransfer still refuses
    // transfers because it goes by the requested access.
    const int mode = writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
    // O_DSYNC makes each write wait until its data has reached the storage.
    volume->fd = ::open(path.c_str(), mode | O_CLOEXEC | O_DSYNC);
    if (volume->fd < 0) {
      SetLastError(LqErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
  } else {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = InsertHandle(HandleKind::Volume, std::move(volume));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

std::shared_ptr<Volume> FindVolume(HANDLE handle) {
  return Find<Volume>(handle, HandleKind::Volume);
}

BOOL ReadVolume(Volume& volume, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
  // Held for the whole call, so the position used is the one advanced at the end and a request and
  // its answer are not mixed with another thread's.
  std::lock_guard lock(volume.io);
  if (!CheckTransfer(volume, buffer, bytesToRead, GENERIC_READ)) return FALSE;
  if (bytesToRead == 0) return TRUE;
  DWORD done = 0;
  if (volume.endpoint) {
    LqVolumeResponse response{};
    std::vector<std::uint8_t> reply;
    if (!Exchange(volume, {LQ_VOLUME_READ, volume.position, bytesToRead}, nullptr, response,
                  reply)) {
      return FALSE;
    }
    if (response.status != ERROR_SUCCESS) {
      SetLastError(response.status);
      return FALSE;
    }
    // The server may send less or more than was asked; the copy never exceeds the caller's buffer.
    done = static_cast<DWORD>(std::min<std::size_t>(reply.size(), bytesToRead));
    std::copy(reply.begin(), reply.begin() + done, static_cast<std::uint8_t*>(buffer));
  } else if (volume.block.fd >= 0) {
    std::uint32_t got = 0;
    const DWORD status = ReadBlockDevice(volume.block, volume.position, buffer, bytesToRead, got);
    if (status != ERROR_SUCCESS) {
      SetLastError(status);
      return FALSE;
    }
    done = got;
  } else {
    auto* bytes = static_cast<char*>(buffer);
    // pread may return less than asked, so the loop goes on from `done`.
    while (done < bytesToRead) {
      const ssize_t got = ::pread(volume.fd, bytes + done, bytesToRead - done,
                                  static_cast<off_t>(volume.position + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        // On an error the position stays where it was, even if part of the buffer has been filled.
        SetLastError(errno == EIO ? ERROR_READ_FAULT : LqErrorFromErrno(errno));
        return FALSE;
      }
      // The end of the image: the call succeeds with the bytes read so far.
      if (got == 0) break;
      done += static_cast<DWORD>(got);
    }
  }
  // Advances by what was really moved, not by what was asked.
  volume.position += done;
  *bytesRead = done;
  return TRUE;
}

// The counterpart of ReadVolume, with the same lock and the same three paths. On failure the
// position is unchanged, though earlier parts of an image write may already be in the file.
BOOL WriteVolume(Volume& volume, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten) {
  std::lock_guard lock(volume.io);
  if (!CheckTransfer(volume, buffer, bytesToWrite, GENERIC_WRITE)) return FALSE;
  if (bytesToWrite == 0) return TRUE;
  DWORD done = 0;
  if (volume.endpoint) {
    LqVolumeResponse response{};
    std::vector<std::uint8_t> reply;
    if (!Exchange(volume, {LQ_VOLUME_WRITE, volume.position, bytesToWrite}, buffer, response,
                  reply)) {
      return FALSE;
    }
    if (response.status != ERROR_SUCCESS) {
      SetLastError(response.status);
      return FALSE;
    }
    // The server's count is limited to the request, so the position cannot move beyond the data
    // given.
    done = std::min<DWORD>(response.count, bytesToWrite);
  } else if (volume.block.fd >= 0) {
    std::uint32_t put = 0;
    const DWORD status = WriteBlockDevice(volume.block, volume.position, buffer, bytesToWrite, put);
    if (status != ERROR_SUCCESS) {
      SetLastError(status);
      return FALSE;
    }
    done = put;
  } else {
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < bytesToWrite) {
      const ssize_t put = ::pwrite(volume.fd, bytes + done, bytesToWrite - done,
                                   static_cast<off_t>(volume.position + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        // A write that accepts nothing is reported as a full disk; otherwise the loop could repeat
        // without progress.
        const int err = put < 0 ? errno : ENOSPC;
        SetLastError(err == EIO ? ERROR_WRITE_FAULT : LqErrorFromErrno(err));
        return FALSE;
      }
      done += static_cast<DWORD>(put);
    }
  }
  volume.position += done;
  *bytesWritten = done;
  return TRUE;
}

// Moves the position without touching the medium; a target beyond the end is accepted. The answer
// is the low half of the new position, with the high half in `*distanceHigh` if given.
DWORD SeekVolume(Volume& volume, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  std::int64_t move = distance;
  if (distanceHigh != nullptr) {
    // With a high half the two parts form one 64-bit number, so the low half must not extend its
    // sign: high 0 with low 0x80000000 moves forward by 2147483648, and high -1 with low -512
    // moves back by 512.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
        static_cast<std::uint32_t>(distance);
    move = static_cast<std::int64_t>(bits);
  }
  std::lock_guard lock(volume.io);
  std::int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = static_cast<std::int64_t>(volume.position);
  } else if (moveMethod == FILE_END && !volume.endpoint) {
    base = DeviceSize(HostDescriptor(volume));
    if (base < 0) {
      SetLastError(LqErrorFromErrno(errno));
      return INVALID_SET_FILE_POINTER;
    }
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  std::int64_t target = 0;
  // Catches both a sum that overflows 64 bits and a target before the start.
  if (__builtin_add_overflow(base, move, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high half the result must fit in 32 bits and differ from 0xFFFFFFFF, the failure
  // value, so 0xFFFFFFFE is the furthest position.
  if (distanceHigh == nullptr && target > static_cast<std::int64_t>(UINT32_MAX - 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  volume.position = static_cast<std::uint64_t>(target);
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(volume.position >> 32);
  // With a high half, a low half of 0xFFFFFFFF can be a real position; a cleared last error lets
  // the caller tell it from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(volume.position & 0xFFFFFFFFu);
}

BOOL FlushVolume(Volume& volume) {
  std::lock_guard lock(volume.io);
  // Flushing needs write access, even when nothing has been written.
  if ((volume.access & GENERIC_WRITE) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (volume.endpoint) {
    // Every write was answered after it reached the simulator: nothing is held back.
    if (volume.connected) return TRUE;
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  if (::fsync(HostDescriptor(volume)) != 0) {
    SetLastError(LqErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

}  // namespace lq

// Checks run from the handle to the code to the buffers, and the request is carried out only after
// all have passed. An endpoint is sent the request as it is, while a device or image is handled by
// ControlDevice.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                     OVERLAPPED* overlapped) {
  // Cleared first, so every failure below reports zero bytes.
  if (bytesReturned != nullptr) *bytesReturned = 0;
  lq::HandleKind kind{};
  // Two kinds pass here so that a plain file gets the invalid-function error below and not the one
  // for a bad handle.
  if (!lq::KindOfHandle(device, kind) ||
      (kind != lq::HandleKind::File && kind != lq::HandleKind::Volume)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto volume = lq::FindVolume(device);
  if (!volume || !lq::KnownRequest(ioControlCode)) {
    SetLastError(ERROR_INVALID_FUNCTION);  // no file system request reaches a plain file
    return FALSE;
  }
  // Requests finish before the call returns, so an overlapped one is refused.
  if (overlapped != nullptr || (inBuffer == nullptr && inBufferSize > 0) ||
      (outBuffer == nullptr && outBufferSize > 0) || inBufferSize > LQ_VOLUME_MAX_TRANSFER ||
      (ioControlCode == IOCTL_STORAGE_MEDIA_REMOVAL &&
       (inBuffer == nullptr || inBufferSize < sizeof(PREVENT_MEDIA_REMOVAL)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Placed after the checks, so an injected fault hits only a request that would otherwise have
  // been carried out.
  if (LqShouldFail(LqFault::VolumeRequest)) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  DWORD status = ERROR_SUCCESS;
  if (volume->endpoint) {
    std::lock_guard lock(volume->io);
    LqVolumeResponse response{};
    std::vector<std::uint8_t> reply;
    // A control request has no position; its code travels in that field instead.
    if (!lq::Exchange(*volume, {LQ_VOLUME_CONTROL, ioControlCode, inBufferSize}, inBuffer, response,
                      reply)) {
      return FALSE;
    }
    status = response.status;
    if (status == ERROR_SUCCESS) {
      // A reply larger than the output buffer is cut to fit and the call still succeeds.
      const DWORD copied = static_cast<DWORD>(std::min<std::size_t>(reply.size(), outBufferSize));
      std::copy(reply.begin(), reply.begin() + copied, static_cast<std::uint8_t*>(outBuffer));
      if (bytesReturned != nullptr) *bytesReturned = copied;
    }
  } else {
    std::lock_guard lock(volume->io);
    // This path returns no output data, so the byte count stays at zero.
    status = lq::ControlDevice(*volume, ioControlCode, inBuffer);
  }
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return FALSE;
  }
  return TRUE;
}

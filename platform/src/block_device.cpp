#include "block_device.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <scsi/scsi_ioctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mount_table.h"
#include "platform/error.h"

namespace lq {
namespace {

// Enough for the memory alignment any device asks of direct transfers.
constexpr std::size_t kBufferAlignment = 4096;

struct FreeBuffer {
  void operator()(void* buffer) const { std::free(buffer); }
};
using AlignedBuffer = std::unique_ptr<std::uint8_t, FreeBuffer>;

AlignedBuffer MakeBuffer(std::size_t bytes) {
  const std::size_t rounded = (bytes + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
  return AlignedBuffer(static_cast<std::uint8_t*>(std::aligned_alloc(kBufferAlignment, rounded)));
}

// The whole logical sectors that hold [offset, offset + length).
struct Span {
  std::uint64_t start;
  std::size_t length;
};

Span SpanOf(const BlockDevice& device, std::uint64_t offset, std::uint32_t length) {
  const std::uint64_t start = offset / device.unit * device.unit;
  const std::uint64_t end = (offset + length + device.unit - 1) / device.unit * device.unit;
  return {start, static_cast<std::size_t>(end - start)};
}

DWORD TransferError(int err, DWORD ioError) {
  return err == EIO ? ioError : LqErrorFromErrno(err);
}

// Reads the span into `buffer`; `got` may fall short at the device's end.
DWORD ReadSpan(const BlockDevice& device, const Span& span, std::uint8_t* buffer,
               std::size_t& got) {
  got = 0;
  while (got < span.length) {
    const ssize_t n =
        ::pread(device.fd, buffer + got, span.length - got, static_cast<off_t>(span.start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TransferError(errno, ERROR_READ_FAULT);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return ERROR_SUCCESS;
}

void ReportRefusal(const std::string& path, char letter, int err) {
  const char drive = static_cast<char>(letter - 'a' + 'A');
  if (err == EROFS) {
    std::fprintf(stderr,
                 "lqusb: %s (drive %c:) is write-protected; make the medium writable to use "
                 "the machine.\n",
                 path.c_str(), drive);
    return;
  }
  std::fprintf(stderr,
               "lqusb: the kernel refused access to %s (drive %c:): %s. Install "
               "packaging/70-lqusb.rules, join the group \"lqusb\" and log in again (README, "
               "\"Access to a machine's drive\").\n",
               path.c_str(), drive, std::strerror(err));
}

// Devices without the mechanism answer ENOTTY (or EINVAL): there is nothing to do.
bool Lacks(int err) {
  return err == ENOTTY || err == EINVAL;
}

}  // namespace

DWORD OpenBlockDevice(const std::string& path, char letter, bool reads, bool writes,
                      BlockDevice& device) {
  // Reports name the device itself (/dev/sdb1), not the prefix's link to it.
  char* resolved = ::realpath(path.c_str(), nullptr);
  device.path = resolved != nullptr ? resolved : path;
  std::free(resolved);
  const int mode = writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
  device.fd = ::open(path.c_str(), mode | O_CLOEXEC | O_DIRECT | O_DSYNC);
  if (device.fd < 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) ReportRefusal(device.path, letter, err);
    return LqErrorFromErrno(err);
  }
  // The kernel may open a write-protected medium for writing and refuse each write.
  int readOnly = 0;
  if (writes && ::ioctl(device.fd, BLKROGET, &readOnly) == 0 && readOnly != 0) {
    ::close(device.fd);
    device.fd = -1;
    ReportRefusal(device.path, letter, EROFS);
    return ERROR_ACCESS_DENIED;
  }
  struct stat info {};
  if (::fstat(device.fd, &info) == 0) device.device = info.st_rdev;
  int unit = 0;
  if (::ioctl(device.fd, BLKSSZGET, &unit) == 0 && unit >= 512 &&
      static_cast<std::size_t>(unit) <= kBufferAlignment) {
    device.unit = static_cast<std::uint32_t>(unit);
  }
  return ERROR_SUCCESS;
}

DWORD ReadBlockDevice(const BlockDevice& device, std::uint64_t offset, void* buffer,
                      std::uint32_t length, std::uint32_t& done) {
  done = 0;
  const Span span = SpanOf(device, offset, length);
  const AlignedBuffer bounce = MakeBuffer(span.length);
  if (!bounce) return ERROR_NOT_ENOUGH_MEMORY;
  std::size_t got = 0;
  if (const DWORD status = ReadSpan(device, span, bounce.get(), got); status != ERROR_SUCCESS) {
    return status;
  }
  const std::size_t skip = static_cast<std::size_t>(offset - span.start);
  if (got > skip) done = static_cast<std::uint32_t>(std::min<std::size_t>(got - skip, length));
  std::memcpy(buffer, bounce.get() + skip, done);
  return ERROR_SUCCESS;
}

DWORD WriteBlockDevice(const BlockDevice& device, std::uint64_t offset, const void* buffer,
                       std::uint32_t length, std::uint32_t& done) {
  done = 0;
  const Span span = SpanOf(device, offset, length);
  const AlignedBuffer bounce = MakeBuffer(span.length);
  if (!bounce) return ERROR_NOT_ENOUGH_MEMORY;
  const std::size_t skip = static_cast<std::size_t>(offset - span.start);
  if (skip != 0 || span.length != length) {
    // Part of a larger logical sector: keep what the rest of it holds.
    std::size_t got = 0;
    if (const DWORD status = ReadSpan(device, span, bounce.get(), got); status != ERROR_SUCCESS) {
      return status;
    }
    if (got < span.length) return ERROR_DISK_FULL;
  }
  std::memcpy(bounce.get() + skip, buffer, length);
  std::size_t put = 0;
  while (put < span.length) {
    const ssize_t n = ::pwrite(device.fd, bounce.get() + put, span.length - put,
                               static_cast<off_t>(span.start + put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return TransferError(n < 0 ? errno : ENOSPC, ERROR_WRITE_FAULT);
    put += static_cast<std::size_t>(n);
  }
  done = length;
  return ERROR_SUCCESS;
}

DWORD FlushBlockDevice(const BlockDevice& device) {
  // Files stored through a mounted file system must be on the medium before the machine
  // looks for them.
  for (const MountEntry& entry : ReadMountTable()) {
    if (entry.major != ::major(device.device) || entry.minor != ::minor(device.device)) continue;
    const int folder = ::open(entry.mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) continue;
    const int synced = ::syncfs(folder);
    const int err = errno;
    ::close(folder);
    if (synced != 0) return LqErrorFromErrno(err);
  }
  if (::fsync(device.fd) != 0) return LqErrorFromErrno(errno);
  if (::ioctl(device.fd, BLKFLSBUF, 0) < 0 && errno != EACCES && errno != EPERM && !Lacks(errno)) {
    return LqErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

DWORD AllowRemoval(const BlockDevice& device, bool prevent) {
  // A positive answer is the device's own refusal of the command: it has no lock (the
  // SCSI layer then stops asking it), which leaves nothing to lock or unlock.
  if (::ioctl(device.fd, prevent ? SCSI_IOCTL_DOORLOCK : SCSI_IOCTL_DOORUNLOCK, 0) < 0 &&
      !Lacks(errno)) {
    return LqErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

DWORD EjectBlockDevice(const BlockDevice& device) {
  if (const DWORD status = FlushBlockDevice(device); status != ERROR_SUCCESS) return status;
  if (::ioctl(device.fd, CDROMEJECT, 0) < 0 && !Lacks(errno)) return LqErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace lq

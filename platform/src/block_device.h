// A machine's volume as a block device of this computer. The machine's firmware rewrites
// the status sector on the medium behind the kernel's back, so every transfer goes around
// the page cache (O_DIRECT, through a buffer aligned for the device) and reaches the medium
// before it returns (O_DSYNC). Transfers are in whole 512-byte sectors; a device whose
// logical sectors are larger (BLKSSZGET) is read in whole logical sectors and written by
// reading, changing and writing them back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace lq {

struct BlockDevice {
  int fd = -1;
  dev_t device = 0;          // the device number (st_rdev)
  std::uint32_t unit = 512;  // logical sector size
  std::string path;          // the device itself (links resolved), for reports
};

// Opens `path` uncached for reading and/or writing. On a refusal by the kernel (no
// permission, or a write-protected medium when writing is asked for) it says on stderr
// which device and drive it was and what to do.
// Returns 0 or a last-error code.
DWORD OpenBlockDevice(const std::string& path, char letter, bool reads, bool writes,
                      BlockDevice& device);

// Positioned transfers; `done` is what was moved (less than asked at the device's end).
// Return 0 or a last-error code.
DWORD ReadBlockDevice(const BlockDevice& device, std::uint64_t offset, void* buffer,
                      std::uint32_t length, std::uint32_t& done);
DWORD WriteBlockDevice(const BlockDevice& device, std::uint64_t offset, const void* buffer,
                       std::uint32_t length, std::uint32_t& done);

// The volume requests, as Linux offers them:
// - Flush (flush and reset, dismount): syncfs on every file system mounted from the
//   device, fsync of the device, then BLKFLSBUF so no one reads stale buffers of it
//   (BLKFLSBUF needs CAP_SYS_ADMIN; without it our own transfers, being uncached, are
//   already fresh, so that refusal is passed over).
// - AllowRemoval: SCSI_IOCTL_DOORLOCK / SCSI_IOCTL_DOORUNLOCK; a device without a door to
//   lock (a loop device: ENOTTY; a USB stick refusing the command) has nothing to do.
// - Eject: the flush above, then CDROMEJECT (a START STOP UNIT for USB disks); a device that
//   cannot eject (ENOTTY) is left as it is.
DWORD FlushBlockDevice(const BlockDevice& device);
DWORD AllowRemoval(const BlockDevice& device, bool prevent);
DWORD EjectBlockDevice(const BlockDevice& device);

}  // namespace lq

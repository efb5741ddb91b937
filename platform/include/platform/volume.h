// Volume devices and their control requests.
// CreateFileW(L"\\\\.\\X:", ...) opens the volume of drive X: (see file.h for the other
// calls on the handle): OPEN_EXISTING only (other dispositions ERROR_ACCESS_DENIED), an
// unknown letter or a drive without a volume device ERROR_FILE_NOT_FOUND, a simulated
// volume whose server is gone ERROR_NOT_READY. The prefix's dosdevices/<letter>:: is
// a block device (a real machine's drive, or a loop device over a machine's image), an
// image file (a plain test volume, read and written in place) or a Unix socket served by
// the machine simulator (see volume_endpoint.h), through which every transfer and control
// request reaches the simulator in order. "\\.\X:\name" is a file on drive X:, not the
// volume.
// Transfers on a volume handle must be whole 512-byte sectors at sector-aligned offsets
// (ERROR_INVALID_PARAMETER otherwise), as real volumes demand; the buffer's own address
// is not checked. SetFilePointer works with FILE_BEGIN and FILE_CURRENT (FILE_END needs an
// image or block device, whose size is BLKGETSIZE64); GetFileSize fails with
// ERROR_INVALID_FUNCTION. Every write reaches the device, image or simulator before
// WriteFile returns. A block device is read and written around the page cache (O_DIRECT
// through an aligned buffer, O_DSYNC), so a sector the machine rewrote is read as it is on
// the medium; one whose logical sectors (BLKSSZGET) are larger than 512 bytes is read and
// written in whole logical sectors. The kernel's refusal to open a block device (no
// permission, a write-protected medium, which is refused at the open when writing is
// asked for: ERROR_ACCESS_DENIED) is said on stderr with the device's name and what to do.
// A lost simulator connection fails transfers with ERROR_DEVICE_NOT_CONNECTED; a device
// whose medium went away reads nothing and fails writes (ERROR_DISK_FULL past its new end,
// ERROR_READ_FAULT / ERROR_WRITE_FAULT for a failing one, ERROR_DEVICE_NOT_CONNECTED once
// the kernel dropped it).
//
// DeviceIoControl (synchronous only; `returned` may be null) supports FSCTL_LOCK_VOLUME,
// FSCTL_UNLOCK_VOLUME, FSCTL_DISMOUNT_VOLUME, IOCTL_STORAGE_MEDIA_REMOVAL (input: a
// PREVENT_MEDIA_REMOVAL), IOCTL_STORAGE_EJECT_MEDIA and IOCTL_STORAGE_RESET_DEVICE on volume
// handles. On a file handle every request fails with ERROR_INVALID_FUNCTION, as on the
// target; so does an unknown request code on a volume. Locking a volume that another
// handle holds locked fails with ERROR_ACCESS_DENIED; unlocking one that is not locked by
// this handle fails with ERROR_NOT_LOCKED; closing a handle releases its lock. For a
// simulated volume the simulator's server keeps the lock (across processes) and may refuse
// any request. On a block device or image:
// - the lock is an exclusive flock of the handle's descriptor (across processes; udev
//   leaves a whole disk alone while it is held);
// - FSCTL_DISMOUNT_VOLUME and IOCTL_STORAGE_RESET_DEVICE flush: syncfs of every file
//   system mounted from the device (so files stored on the drive are on the medium), fsync,
//   and BLKFLSBUF (dropping stale buffers; passed over without CAP_SYS_ADMIN). The file
//   system stays mounted: unmounting is left to the computer's user;
// - IOCTL_STORAGE_MEDIA_REMOVAL is SCSI_IOCTL_DOORLOCK or SCSI_IOCTL_DOORUNLOCK;
// - IOCTL_STORAGE_EJECT_MEDIA flushes, then CDROMEJECT (START STOP UNIT on a USB disk);
// - a device without the mechanism (a loop device) and an image take the last two as done.
// A failure can be injected (LqFault::VolumeRequest): the request then fails with
// ERROR_GEN_FAILURE without reaching the volume.
#pragma once

#include "platform/types.h"

inline constexpr DWORD FSCTL_LOCK_VOLUME = 0x00090018;
inline constexpr DWORD FSCTL_UNLOCK_VOLUME = 0x0009001C;
inline constexpr DWORD FSCTL_DISMOUNT_VOLUME = 0x00090020;
inline constexpr DWORD IOCTL_STORAGE_MEDIA_REMOVAL = 0x002D4804;
inline constexpr DWORD IOCTL_STORAGE_EJECT_MEDIA = 0x002D4808;
inline constexpr DWORD IOCTL_STORAGE_RESET_DEVICE = 0x002D5004;

// The sector size of every volume the system meets.
inline constexpr DWORD LQ_VOLUME_SECTOR_SIZE = 512;

using BOOLEAN = BYTE;

struct PREVENT_MEDIA_REMOVAL {
  BOOLEAN PreventMediaRemoval;
};
static_assert(sizeof(PREVENT_MEDIA_REMOVAL) == 1);

struct OVERLAPPED;

LQ_PLATFORM_API BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer,
                                     DWORD inBufferSize, LPVOID outBuffer, DWORD outBufferSize,
                                     LPDWORD bytesReturned, OVERLAPPED* overlapped);

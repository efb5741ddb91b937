// Volume devices and their control requests.
// CreateFileW(L"\\\\.\\X:", ...) opens the volume of drive X: (see file.h for the other
// calls on the handle): OPEN_EXISTING only (other dispositions ERROR_ACCESS_DENIED), an
// unknown letter or a drive without a volume device ERROR_FILE_NOT_FOUND, a simulated
// volume whose server is gone ERROR_NOT_READY. The prefix's dosdevices/<letter>:: is
// either a block device or an image file (a real machine's or a plain test volume, read
// and written in place) or a Unix socket served by the machine simulator (see
// volume_endpoint.h), through which every transfer and control request reaches the
// simulator in order. "\\.\X:\name" is a file on drive X:, not the volume.
// Transfers on a volume handle must be whole 512-byte sectors at sector-aligned offsets
// (ERROR_INVALID_PARAMETER otherwise), as real volumes demand; the buffer's own address
// is not checked. SetFilePointer works with FILE_BEGIN and FILE_CURRENT (FILE_END needs an
// image or block device); GetFileSize fails with ERROR_INVALID_FUNCTION. A device or image
// is written synchronously (each write reaches it before WriteFile returns), without the
// host's direct I/O. A lost simulator connection fails transfers with
// ERROR_DEVICE_NOT_CONNECTED.
//
// DeviceIoControl (synchronous only; `returned` may be null) supports FSCTL_LOCK_VOLUME,
// FSCTL_UNLOCK_VOLUME, FSCTL_DISMOUNT_VOLUME, IOCTL_STORAGE_MEDIA_REMOVAL (input: a
// PREVENT_MEDIA_REMOVAL), IOCTL_STORAGE_EJECT_MEDIA and IOCTL_STORAGE_RESET_DEVICE on volume
// handles. On a file handle every request fails with ERROR_INVALID_FUNCTION, as on the
// target; so does an unknown request code on a volume. Locking a volume that another
// handle holds locked fails with ERROR_ACCESS_DENIED; unlocking one that is not locked by
// this handle fails with ERROR_NOT_LOCKED; closing a handle releases its lock. For a
// simulated volume the simulator's server keeps the lock (across processes) and may refuse
// any request; for a device or image the lock is kept among this process's handles.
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

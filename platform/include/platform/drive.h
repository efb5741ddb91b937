// Drives of the prefix. A drive exists while dosdevices/<letter>: (lower case) exists;
// dosdevices/<letter>:: is its volume device (see volume.h).
// Supported:
// - GetLogicalDriveStringsW: the roots "C:\" of every drive, in letter order, each
//   zero-terminated, with one more zero at the end. Returns the length without that last
//   zero; when the buffer is too small, the size it needs (with it) and nothing is written.
// - GetDriveTypeW for "X:\", "X:" or null (the current directory's drive):
//   DRIVE_REMOVABLE when the prefix holds the flag file dosdevices/<letter>:.removable, or
//   when the volume device is a block device the kernel marks removable; DRIVE_FIXED for
//   other drives; DRIVE_NO_ROOT_DIR for letters without a drive and for paths that are not
//   a drive's root.
// - GetDiskFreeSpaceExW for an existing folder on a drive (null: the current directory):
//   the host file system's numbers for the folder. The prefix may cap the free space of a
//   drive with the file dosdevices/<letter>:.free holding a decimal byte count, so a test
//   can make a drive full: both free figures are then at most that count. Writes are not
//   held to the cap.
// - DefineDosDeviceW(DDD_REMOVE_DEFINITION, "X:", null): the letter disappears
//   (dosdevices/<letter>: and <letter>:: are moved into dosdevices/.removed/, so no data is
//   lost); handles already open keep working. Other flags and defining new letters fail
//   with ERROR_INVALID_PARAMETER; an unknown letter with ERROR_FILE_NOT_FOUND.
// - GetTempPathW: "C:\WINDOWS\Temp\" (or setup.conf "temp_path", a Windows folder path
//   ending in "\"), created on demand. Returns the length without the terminator, or the
//   size needed with it when the buffer is too small.
#pragma once

#include "platform/types.h"

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

inline constexpr DWORD DDD_RAW_TARGET_PATH = 0x1;
inline constexpr DWORD DDD_REMOVE_DEFINITION = 0x2;
inline constexpr DWORD DDD_EXACT_MATCH_ON_REMOVE = 0x4;
inline constexpr DWORD DDD_NO_BROADCAST_SYSTEM = 0x8;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

LQ_PLATFORM_API DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer);
LQ_PLATFORM_API UINT GetDriveTypeW(LPCWSTR rootPathName);
// Any of the three results may be null.
LQ_PLATFORM_API BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesToCaller,
                                         PULARGE_INTEGER totalBytes,
                                         PULARGE_INTEGER totalFreeBytes);
LQ_PLATFORM_API BOOL DefineDosDeviceW(DWORD flags, LPCWSTR deviceName, LPCWSTR targetPath);
LQ_PLATFORM_API DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// Files on the prefix's drives, addressed by Windows paths (see prefix.h).
// Supported: CreateFileW with GENERIC_READ/GENERIC_WRITE, FILE_SHARE_READ/WRITE/DELETE
// (sharing is enforced between the handles of this process), the five dispositions,
// FILE_ATTRIBUTE_NORMAL, FILE_FLAG_WRITE_THROUGH (data reaches the file at every write)
// and FILE_FLAG_NO_BUFFERING; ReadFile, WriteFile (synchronous, no OVERLAPPED),
// SetFilePointer, GetFileSize, CloseHandle, DeleteFileW, CopyFileW, MoveFileExW,
// FlushFileBuffers, CancelIo, SetEndOfFile. Volume devices ("\\.\X:") open through CreateFileW too;
// see volume.h for what differs on them. Write failures can be injected (see fault.h,
// LqFault::FileWrite). Not supported (fails with ERROR_INVALID_PARAMETER): other access rights,
// OVERLAPPED, template files, other flags. Sharing between processes is not enforced. CloseHandle
// closes files, volumes, events, mutexes and threads; other kinds (heaps, registry keys,
// printers, find handles) fail with ERROR_INVALID_HANDLE. DeleteFileW
// removes the name at once (an open handle that shares deletion keeps its data).
// CopyFileW reads a source that others may be writing, refuses a target that is open,
// and puts the copy in place atomically.
#pragma once

#include "platform/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

struct OVERLAPPED;

LQ_PLATFORM_API HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile);
LQ_PLATFORM_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                              OVERLAPPED* overlapped);
LQ_PLATFORM_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite,
                               LPDWORD bytesWritten, OVERLAPPED* overlapped);
LQ_PLATFORM_API DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh,
                                     DWORD moveMethod);
LQ_PLATFORM_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
LQ_PLATFORM_API BOOL CloseHandle(HANDLE object);
LQ_PLATFORM_API BOOL DeleteFileW(LPCWSTR fileName);
LQ_PLATFORM_API BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
// Renames a file in one step within its drive: the new name holds either the file it held
// or the whole moved one. MOVEFILE_REPLACE_EXISTING replaces a file of that name (else
// ERROR_ALREADY_EXISTS); MOVEFILE_WRITE_THROUGH returns once the rename is durable. A file
// that is open without shared deletion is neither moved nor replaced
// (ERROR_SHARING_VIOLATION); folders are not moved (ERROR_ACCESS_DENIED); another drive
// gives ERROR_NOT_SAME_DEVICE. Other flags: ERROR_INVALID_PARAMETER.
LQ_PLATFORM_API BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);

// Writes are synchronous, so flushing means making the data durable (fsync); the handle
// needs write access (ERROR_ACCESS_DENIED). Works on files and volumes (volume.h).
LQ_PLATFORM_API BOOL FlushFileBuffers(HANDLE file);
// No transfer is ever pending: succeeds on any open file or volume handle.
LQ_PLATFORM_API BOOL CancelIo(HANDLE file);
// Cuts or extends the file at the current position (write access needed).
LQ_PLATFORM_API BOOL SetEndOfFile(HANDLE file);

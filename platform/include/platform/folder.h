// Folders on the prefix's drives: creation, listing, the current directory.
// Supported:
// - CreateDirectoryW (security attributes ignored): ERROR_ALREADY_EXISTS when the name
//   exists, ERROR_PATH_NOT_FOUND when the folder above it is missing.
// - FindFirstFileW / FindNextFileW / FindClose with a pattern whose last component may
//   hold "*" and "?" (matched without regard to case; "*.*" matches every name, as on the
//   target). Folders other than a drive's root list "." and ".." first, as on the target.
//   Attributes: FILE_ATTRIBUTE_DIRECTORY for folders, FILE_ATTRIBUTE_ARCHIVE for files,
//   FILE_ATTRIBUTE_READONLY when the host file is not writable, FILE_ATTRIBUTE_HIDDEN for
//   names starting with "."; times are the host's modification time. No match:
//   ERROR_FILE_NOT_FOUND; missing folder: ERROR_PATH_NOT_FOUND; the end of the list:
//   FALSE with ERROR_NO_MORE_FILES. The list is read at FindFirstFileW. Find handles are
//   closed with FindClose only.
// - SetCurrentDirectoryW / GetCurrentDirectoryW: the process's current directory, a
//   Windows path of an existing folder (initially "C:\"). Relative paths are not resolved
//   by the other calls.
#pragma once

#include "platform/types.h"

inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

LQ_PLATFORM_API BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
LQ_PLATFORM_API HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
LQ_PLATFORM_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
LQ_PLATFORM_API BOOL FindClose(HANDLE find);

LQ_PLATFORM_API BOOL SetCurrentDirectoryW(LPCWSTR pathName);
// Length without the terminator; the size needed with it when the buffer is too small.
LQ_PLATFORM_API DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);

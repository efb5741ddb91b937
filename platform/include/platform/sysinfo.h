// System information: the system directory, the operating system version and the
// system default language. Version and language come from the prefix's setup.conf
// ("os_major", "os_minor", "language"); without a language setting it is derived from
// LANG (zh_CN 0x0804, zh_TW 0x0404, ja_JP 0x0411, anything else 0x0409).
// Supported: GetSystemDirectoryW (always C:\WINDOWS\system32), GetVersionExW with
// OSVERSIONINFOW only (build "os_build", default 2600), GetSystemDefaultLangID ("language"
// as decimal or 0x hexadecimal).
#pragma once

#include "platform/types.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Length without the terminator on success; the size needed (with it) when too small.
LQ_PLATFORM_API UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
LQ_PLATFORM_API BOOL GetVersionExW(OSVERSIONINFOW* info);
LQ_PLATFORM_API LANGID GetSystemDefaultLangID();

// The language rule used when setup.conf names none; exposed for its tests.
LQ_PLATFORM_API LANGID LqLanguageFromLocaleName(const char* localeName);

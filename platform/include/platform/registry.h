// The registry: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, each kept as one text file in
// the prefix's registry/ folder and replaced atomically at every change, so a crash
// never leaves a torn file. Key names compare case-insensitively, as on the target.
// Supported: RegCreateKeyExW (REG_OPTION_NON_VOLATILE), RegOpenKeyExW, RegQueryValueExW,
// RegSetValueExW (REG_SZ, REG_BINARY, REG_DWORD), RegDeleteValueW, RegCloseKey.
// Access rights are recorded and checked per handle. Calls return the error code and
// leave the last error alone. Files: registry/machine.reg and registry/user.reg, a text
// format of [key] sections and "name"=type:data lines; changes are made under a lock of
// registry/.lock. An unparseable file makes every call on its root fail with ERROR_BADDB
// and is never rewritten. A root whose file this user may not write refuses write access
// (KEY_SET_VALUE, KEY_CREATE_SUB_KEY) with ERROR_ACCESS_DENIED but can still be read.
// Not supported: volatile keys, deleting keys, enumeration.
#pragma once

#include "platform/types.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

LQ_PLATFORM_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass,
                                        DWORD options, REGSAM desired,
                                        LPSECURITY_ATTRIBUTES security, HKEY* result,
                                        LPDWORD disposition);
LQ_PLATFORM_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired,
                                      HKEY* result);
LQ_PLATFORM_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved,
                                         LPDWORD type, LPBYTE data, LPDWORD dataSize);
LQ_PLATFORM_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                                       const BYTE* data, DWORD dataSize);
LQ_PLATFORM_API LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
LQ_PLATFORM_API LSTATUS RegCloseKey(HKEY key);

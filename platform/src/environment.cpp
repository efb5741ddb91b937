/*
 * Looks up a host environment variable under its UTF-8 name and hands the value back as UTF-16.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "platform/text.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string hostName = LqToUtf8(std::u16string_view(name, LqWideLength(name)));
  const char* value = std::getenv(hostName.c_str());
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const std::u16string wide = LqFromUtf8(value);
  // The size needed counts the terminator, the length copied does not: for "abc", a size of 3
  // returns 4 and writes nothing, a size of 4 returns 3.
  if (buffer == nullptr || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
  wide.copy(buffer, wide.size());
  buffer[wide.size()] = 0;
  return static_cast<DWORD>(wide.size());
}

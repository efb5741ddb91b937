// System information as an XP system reports it, adjustable through setup.conf.
#include "platform/sysinfo.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/prefix.h"

namespace {

constexpr char16_t kSystemDirectory[] = u"C:\\WINDOWS\\system32";
// The count leaves out the terminator: 19 characters here.
constexpr UINT kSystemDirectoryLength = sizeof kSystemDirectory / sizeof kSystemDirectory[0] - 1;

// A number of setup.conf: decimal, or hexadecimal after "0x"; nothing when absent or bad.
bool SetupNumber(std::string_view key, unsigned long maximum, unsigned long& number) {
  const auto text = LqSetupValue(key);
  if (!text || text->empty()) return false;
  const char* start = text->c_str();
  int base = 10;
  // A bare "0x" is too short for this branch; it is then read as decimal and refused at the 'x'. A
  // leading zero does not mean octal: "010" is ten.
  if (text->size() > 2 && text->starts_with("0x")) {
    start += 2;
    base = 16;
  } else if (text->size() > 2 && text->starts_with("0X")) {
    start += 2;
    base = 16;
  }
  // strtoul would accept a sign and turn "-1" into a huge value, so signs are refused first.
  if (*start == '-' || *start == '+' || *start == ' ') return false;
  char* end = nullptr;
  // strtoul reports overflow through errno but never clears it, so an old error would spoil a good
  // number.
  errno = 0;
  const unsigned long value = std::strtoul(start, &end, base);
  if (errno != 0 || end == start || *end != 0 || value > maximum) return false;
  number = value;
  return true;
}

// A value that is malformed or too large gives the fallback; it is not clamped.
DWORD SetupDword(std::string_view key, DWORD fallback) {
  unsigned long number = 0;
  return SetupNumber(key, 0xFFFFFFFFul, number) ? static_cast<DWORD>(number) : fallback;
}

}  // namespace

// The two results count differently: 19 without the terminator on success, 20 with it when the
// buffer is null or too small. In the latter case nothing is written.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  if (buffer == nullptr || size <= kSystemDirectoryLength) return kSystemDirectoryLength + 1;
  std::memcpy(buffer, kSystemDirectory, sizeof kSystemDirectory);
  return kSystemDirectoryLength;
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller must fill in the size beforehand, and only the plain structure is accepted, not the
  // longer extended one.
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = SetupDword("os_major", 5);
  info->dwMinorVersion = SetupDword("os_minor", 1);
  info->dwBuildNumber = SetupDword("os_build", 2600);
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}

// A valid language number in setup.conf comes first; otherwise LANG alone decides.
LANGID GetSystemDefaultLangID() {
  unsigned long number = 0;
  if (SetupNumber("language", 0xFFFF, number)) return static_cast<LANGID>(number);
  return LqLanguageFromLocaleName(std::getenv("LANG"));
}

// The match is exact and case-sensitive. A null name, "C" or another locale gives 0x0409, US
// English.
LANGID LqLanguageFromLocaleName(const char* localeName) {
  if (localeName == nullptr) return 0x0409;
  std::string_view name(localeName);
  name = name.substr(0, name.find_first_of(".@"));  // "zh_CN.UTF-8", "zh_CN@variant"
  if (name == "zh_CN") return 0x0804;
  if (name == "zh_TW") return 0x0404;
  if (name == "ja_JP") return 0x0411;
  return 0x0409;
}

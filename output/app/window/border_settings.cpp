/*
 * Reads and writes four integers in one registry key under HKEY_CURRENT_USER and turns them into a
 * command string. Loading and saving use the same value names, so a name changed in one must be
 * changed in the other.
 */
#include "border_settings.h"

#include <cstdio>

#include "platform/error.h"
#include "platform/registry.h"

namespace {
constexpr char16_t kSection[] = u"Software\\Lorquen Duzi. Co., Ltd.\\output\\Border Settings";

int Read(HKEY key, LPCWSTR name, int fallback) {
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  // A value that is absent, of another type or not exactly four bytes gives the fallback, as does
  // a null key, so the caller can read on after a failed open.
  if (key == nullptr ||
      RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return fallback;
  }
  return static_cast<int>(value);
}

void Write(HKEY key, LPCWSTR name, int value) {
  // A negative int survives the trip: -1 is stored as 0xFFFFFFFF and Read casts it back to -1.
  const auto stored = static_cast<DWORD>(value);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
}
}  // namespace

BorderSettings LoadBorderSettings() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
  const BorderSettings defaults;
  BorderSettings settings{Read(key, u"BorderPower", defaults.power),
                          Read(key, u"BorderQuality", defaults.quality),
                          Read(key, u"BorderMinSpeed", defaults.minSpeed),
                          Read(key, u"BorderMaxSpeed", defaults.maxSpeed)};
  if (key != nullptr) RegCloseKey(key);
  return settings;
}

void SaveBorderSettings(const BorderSettings& settings) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  Write(key, u"BorderPower", settings.power);
  Write(key, u"BorderQuality", settings.quality);
  Write(key, u"BorderMinSpeed", settings.minSpeed);
  Write(key, u"BorderMaxSpeed", settings.maxSpeed);
  RegCloseKey(key);
}

std::string BorderPenGroup(const BorderSettings& settings) {
  char text[128];
  // Integer division drops the remainder, so 60 and 65 both give CMV10. The start values give
  // "CNP;CA1250;CMV10;PZ3;VS800;PW0,1;SP1;".
  std::snprintf(text, sizeof text, "CNP;CA%d;CMV%d;PZ%d;VS%d;PW%d,1;SP1;",
                2000 - 250 * settings.quality, settings.minSpeed / 6, settings.quality,
                settings.maxSpeed, settings.power);
  return text;
}

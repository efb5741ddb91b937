/*
 * Looks up and stores the user's default printer in one registry value. The reader lets the
 * environment variable win and otherwise takes the part of the value before the first comma. The
 * writer loads the printer from the store first, then writes a value the reader can cut back to
 * the same name, so both sides depend on names without commas.
 */
#include "default_printer.h"

#include <cstdlib>
#include <vector>

#include "platform/error.h"
#include "platform/printer_store.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "printer_hints.h"

namespace {

constexpr char16_t kWindowsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr char16_t kDevice[] = u"Device";
constexpr char16_t kPort[] = u",winspool,Ne00:";

}  // namespace

std::optional<std::string> DefaultPrinter() {
  // An empty variable counts as unset, and a set one is returned without checking that such a
  // printer exists.
  if (const char* named = std::getenv("LQ_PRINTER"); named != nullptr && *named != 0) {
    return named;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kWindowsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Room for 512 UTF-16 units; a longer value makes the query fail, which counts as no default.
  std::vector<char16_t> value(512);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(value.size() * sizeof(char16_t));
  const LSTATUS status =
      RegQueryValueExW(key, kDevice, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  // The size comes back in bytes and may include the terminator: "Laser,winspool,Ne00:" is halved
  // to units, loses its trailing zeros and ends as "Laser".
  std::u16string device(value.data(), size / sizeof(char16_t));
  while (!device.empty() && device.back() == 0) device.pop_back();
  // The name ends at the first comma; printer names hold none.
  device = device.substr(0, device.find(u','));
  if (device.empty()) return std::nullopt;
  return LqToUtf8(device);
}

bool SetDefaultPrinter(const std::string& name, std::string& error) {
  LqPrinterDefaults printer;
  if (!LqLoadPrinter(LqFromUtf8(name), printer)) {
    error = NoPrinterText(name);
    return false;
  }
  if (printer.name.find(u',') != std::u16string::npos) {
    error = "printer \"" + name + "\" has a comma in its name and cannot be the default";
    return false;
  }
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kWindowsKey, 0, nullptr,
                                   REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    // The name is taken from the loaded printer, not from the argument.
    const std::u16string device = printer.name + kPort;
    status = RegSetValueExW(key, kDevice, 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                            static_cast<DWORD>((device.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) {
    error =
        "the default printer cannot be kept in the registry (error " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

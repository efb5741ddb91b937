/*
 * Builds one printer's laser settings record from the printer store and writes a record back.
 * Loading reads the printer's defaults, rejects a damaged private part before the driver core sees
 * it, then runs DevMode three times on one parameter block, so the output buffer ends up with the
 * defaults and the stored values converted over them. The caller's settings are assigned only
 * after the last check has passed.
 */
#include "printer_settings.h"

#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/printer_store.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/unidrv.h"
#include "printer_hints.h"
#include "settings/record_checks.h"
#include "settings/settings_devmode.h"

bool CheckStoredRecord(std::u16string_view printer, const std::optional<std::vector<BYTE>>& stored,
                       std::string& error) {
  if (!stored) return true;
  const std::optional<std::string> why = StoredRecordDamage(*stored);
  if (!why) return true;
  error = "the stored laser settings of printer \"" + LqToUtf8(printer) + "\" are damaged: " + *why;
  return false;
}

bool LoadPrinterSettings(std::u16string_view printer, PrinterSettings& settings,
                         std::string& error) {
  const std::string name = LqToUtf8(printer);
  LqPrinterDefaults defaults;
  if (!LqLoadPrinter(printer, defaults)) {
    error = GetLastError() == ERROR_INVALID_PRINTER_NAME
                ? NoPrinterText(name)
                : "the public settings of printer \"" + name + "\" cannot be read";
    return false;
  }
  if (!CheckStoredRecord(defaults.name, defaults.privatePart, error)) return false;

  // OpenPrinterW takes a writable name, so it gets a copy of its own.
  std::u16string openName(defaults.name);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(openName.data(), &handle, nullptr)) {
    error = "printer \"" + name + "\" cannot be opened";
    return false;
  }

  // The driver core's sequence: size, defaults, then the stored record converted over them.
  OEMDMPARAM param{};
  param.cbSize = sizeof(param);
  param.hPrinter = handle;
  param.pPublicDMIn = &defaults.devmode;
  // The size call fills cbBufSize, which the buffer below is allocated from. If it fails, both
  // later calls are skipped but the handle is still closed.
  HRESULT result = DevMode(OEMDM_SIZE, &param);
  std::vector<BYTE> out(param.cbBufSize);
  param.pOEMDMOut = out.data();
  if (SUCCEEDED(result)) result = DevMode(OEMDM_DEFAULT, &param);
  if (SUCCEEDED(result) && defaults.privatePart) {
    param.pOEMDMIn = defaults.privatePart->data();
    result = DevMode(OEMDM_CONVERT, &param);
  }
  // Closed before the result is judged, so success and failure both release the handle.
  ClosePrinter(handle);
  // CopyFrom gets a bare pointer and no length, so the buffer must be exactly one record long
  // before it is copied.
  if (FAILED(result) || out.size() != kSettingsRecordSize) {
    error = "the laser settings of printer \"" + name + "\" cannot be built";
    return false;
  }

  settings.printer = defaults.name;
  settings.record = SettingsRecord::CopyFrom(out.data());
  settings.stored = defaults.privatePart.has_value();
  return true;
}

bool StorePrinterSettings(const PrinterSettings& settings, std::string& error) {
  const std::vector<BYTE> bytes(settings.record.data(),
                                settings.record.data() + SettingsRecord::size());
  if (!LqStorePrivatePart(settings.printer, bytes)) {
    error = "the laser settings of printer \"" + LqToUtf8(settings.printer) +
            "\" cannot be stored (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

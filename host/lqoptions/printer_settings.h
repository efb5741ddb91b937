// A printer's laser settings as the driver core sees them: the defaults built for the
// printer, with its stored private part converted over them, and the way back into the
// printer store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_record.h"

struct PrinterSettings {
  std::u16string printer;  // name as stored
  SettingsRecord record;
  bool stored = false;  // the record came from a stored private part
};

// Loads the printer's record. On failure returns false with a sentence for the user in
// `error`: an unknown printer, an unreadable devmode, or a stored record that is damaged
// (too short, a foreign signature, a Size that the stored bytes do not hold).
bool LoadPrinterSettings(std::u16string_view printer, PrinterSettings& settings,
                         std::string& error);

// False with the sentence for the user when a printer's stored private part is no record
// of this driver (the driver core would not convert it); true when there is none.
bool CheckStoredRecord(std::u16string_view printer, const std::optional<std::vector<BYTE>>& stored,
                       std::string& error);

// Stores the record as the printer's private part, replacing the old one atomically.
bool StorePrinterSettings(const PrinterSettings& settings, std::string& error);

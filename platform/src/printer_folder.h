// The folders of the prefix's printers/ store, found by printer name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq {

std::string PrintersFolder();
// Names of the printer folders, sorted.
std::vector<std::string> PrinterFolderNames();
// The folder of a printer, matched without regard to case (an exact spelling first);
// `storedName` receives its name as stored. False for an unknown or malformed name.
bool FindPrinterFolder(std::u16string_view name, std::string& folder, std::u16string& storedName);

}  // namespace lq

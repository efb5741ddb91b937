// The default printer, as people expect it from CUPS: LQ_PRINTER when set, else the one
// chosen with lqoptions -d, which the prefix keeps where Windows keeps the user's default
// printer (HKEY_CURRENT_USER\Software\Microsoft\Windows NT\CurrentVersion\Windows, value
// "Device", "NAME,winspool,Ne00:"). A -p on the command line overrides both.
#pragma once

#include <optional>
#include <string>

// UTF-8; none when neither is set.
std::optional<std::string> DefaultPrinter();

// Keeps `name` (a printer of the prefix) as the user's default; false with the reason.
bool SetDefaultPrinter(const std::string& name, std::string& error);

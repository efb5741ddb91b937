// What the host's tools tell a person whose printer, or whole prefix, is not there.
#pragma once

#include <string>
#include <string_view>

// Empty when the prefix holds printers; else what is missing and how to make it.
std::string PrefixHint();

// "no printer named "NAME"", then how to find the right name or make the prefix.
std::string NoPrinterText(std::string_view name);

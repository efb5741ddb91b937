// Decimal texts typed by users and stored in records, read without the host's locale.
#pragma once

#include <optional>
#include <string_view>

// The number at the start of the text after blanks, as the standard text-to-number
// conversion reads it ("12.5mm" -> 12.5); 0 when there is none.
double DecimalPrefixValue(std::string_view text);

// The whole text as a decimal number ("-1.25", "3", ".5"), or nothing when anything else is
// in it.
std::optional<double> ParseDecimal(std::string_view text);

// Decimal texts typed by users and stored in records, read without the host's locale.
#pragma once

#include <optional>
#include <string_view>

// Every number a job takes from a text (the overlap length, the size coefficients, the
// rotary width and diameter) is read one way: the decimal number at the start of the text
// after blanks, as the standard text-to-number conversion reads it ("12.5mm" -> 12.5,
// " 2.5 " -> 2.5), but never hexadecimal, infinite or not-a-number ("0x10" -> 0); 0 when
// the text starts with no number or the number is beyond a double.
double DecimalPrefixValue(std::string_view text);

// The same for a UTF-16 text; the number ends at the first character outside ASCII.
double DecimalPrefixValue(std::u16string_view text);

// The whole text as a decimal number ("-1.25", "3", ".5"), or nothing when anything else is
// in it.
std::optional<double> ParseDecimal(std::string_view text);

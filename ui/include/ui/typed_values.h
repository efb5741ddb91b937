// The checks and forms of what a person types into the page and its dialogs, apart from the
// windows: coefficients, the superposition length, laser delays, the rotary sizes, and the
// millimetre displays of the spin values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

// A typed unsigned decimal number (blanks around it allowed), saturated at the largest
// 32-bit value: a number too long for its field is still a number, pulled to its limit.
// Nothing when the text is no such number.
std::optional<std::uint32_t> ParseUnsigned(std::u16string_view text);

// The coefficient text when its field is left: "1.00" unless it starts with 0 or 1, pulled
// to 0.97..1.03, and in the record's two-decimal form.
std::string CoefficientAfterLeaving(std::string_view typed);

// Whether two coefficient texts mean different numbers.
bool CoefficientsDiffer(std::string_view a, std::string_view b);

// The overlap in the head's fine steps, truncated; 0 or less (or an unknown model) means too
// small to cut.
std::int64_t SuperpositionSteps(std::u16string_view length, std::int32_t modelIndex,
                                std::int32_t printQuality);

// A laser delay as typed: 0 when accepted (the value in `delay`), else the message's base id.
UINT CheckLaserDelay(std::u16string_view typed, std::int32_t& delay);

// The rotary dialog's number check: digits, optionally one "." followed by at least one
// digit. Where a sign is allowed one leading "-" may come first and something must follow;
// where not, an empty text passes.
bool IsRotaryNumber(std::string_view text, bool signAllowed);

// The workpiece's circumference from its diameter text: diameter x 3.1416, "%.2f".
std::string RotaryCircumferenceText(std::string_view diameter);

// Spin positions of 0.025 mm as millimetres with three decimals: 32 -> "0.800".
std::u16string QuarterHundredthsText(std::int32_t position);

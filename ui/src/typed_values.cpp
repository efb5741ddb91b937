/*
 * Checks and converts what the user types, as plain functions on text and numbers that touch no
 * window. Unusable input is reported in the return value, as an empty optional, a message id or
 * false, except for coefficients, which are replaced by a usable text.
 */
#include "ui/typed_values.h"

#include <algorithm>
#include <limits>

#include "lqusbui_strings.h"
#include "numeric/saturating_truncate.h"
#include "platform/text.h"
#include "settings/bounded_text.h"
#include "settings/decimal_text.h"
#include "settings/model_table.h"
#include "settings/settings_fields.h"
#include "settings/settings_record.h"

namespace {

constexpr double kPi = 3.1416;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::string FormatTwoDecimals(double value) {
  char text[kNarrowTextChars];
  FormatTextA(text, sizeof text, "%.2f", value);
  return text;
}

// The form the record takes for a coefficient, by the same check the tools make.
bool IsStoredCoefficientForm(std::string_view text) {
  // A temporary record gives the check something to work on; the page's own record isn't involved.
  SettingsRecord record;
  const SettingsField* field = FindSettingsField("CoefficientX");
  return field != nullptr && CheckSettingsField(record.view(), *field, text) == FieldError::None;
}

}  // namespace

std::optional<std::uint32_t> ParseUnsigned(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // Limiting the value at each digit keeps the 64-bit product from overflowing however long the
    // text is. "4294967296" gives 4294967295, and a later character that isn't a digit still
    // rejects the whole text.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - u'0'),
                                    std::numeric_limits<std::uint32_t>::max());
  }
  return static_cast<std::uint32_t>(value);
}

std::string CoefficientAfterLeaving(std::string_view typed) {
  // Only the first character is looked at, so "", ".5" and "2" all become "1.00" before any limit
  // is applied.
  if (typed.empty() || (typed.front() != '0' && typed.front() != '1')) return "1.00";
  const double value = DecimalPrefixValue(typed);
  if (value < kCoefficientLower) return FormatTwoDecimals(kCoefficientLower);
  if (value > kCoefficientUpper) return FormatTwoDecimals(kCoefficientUpper);
  // "1abc" or "1.005" would be refused when the job is printed: keep their number instead.
  if (!IsStoredCoefficientForm(typed)) return FormatTwoDecimals(value);
  return std::string(typed);
}

bool CoefficientsDiffer(std::string_view a, std::string_view b) {
  // Compares by value, so "1.0" and "1.00" count as equal.
  return DecimalPrefixValue(a) != DecimalPrefixValue(b);
}

std::int64_t SuperpositionSteps(std::u16string_view length, std::int32_t modelIndex,
                                std::int32_t printQuality) {
  const double step = FineStepMm(modelIndex, printQuality);
  // Guards the division below; without a usable step there are no steps to count.
  if (step <= 0.0) return 0;
  // Partial steps are dropped: a length of "1.1" with a step of 0.5 gives 2.2 and so 2.
  return SaturatingTruncate<std::int64_t>(DecimalPrefixValue(LqToUtf8(length)) / step);
}

// Returns 0 when the delay is valid, otherwise the id of the message to show; delay is written
// only on success. Empty text or letters count as invalid, while a number too large for 32 bits
// arrives saturated and is reported as out of range.
UINT CheckLaserDelay(std::u16string_view typed, std::int32_t& delay) {
  const std::optional<std::uint32_t> value = ParseUnsigned(typed);
  if (!value) return IDS_LASER_TIME_INVALID;
  if (*value < static_cast<std::uint32_t>(kLaserDelayLimits.lower) ||
      *value > static_cast<std::uint32_t>(kLaserDelayLimits.upper)) {
    return IDS_LASER_TIME_OUT_OF_RANGE;
  }
  delay = static_cast<std::int32_t>(*value);
  return 0;
}

// Accepts digits with an optional fraction: "12", "1.5" and ".5" pass, "5." does not. With a sign
// allowed, "" and a lone "-" are refused; without one, empty text passes.
bool IsRotaryNumber(std::string_view text, bool signAllowed) {
  if (signAllowed) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
  }
  if (dot == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(dot + 1);
  if (fraction.empty()) return false;
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string RotaryCircumferenceText(std::string_view diameter) {
  char text[8];
  // A diameter of "50" gives 50 * 3.1416, shown as "157.08".
  FormatTextA(text, sizeof text, "%.2f", DecimalPrefixValue(diameter) * kPi);
  return text;
}

std::u16string QuarterHundredthsText(std::int32_t position) {
  WCHAR text[24];
  // One position is worth 0.025, so 10 gives "0.250". Dividing by 1000.0 keeps the fraction that
  // an integer division would lose.
  FormatTextW(text, 24, u"%.3f", position * 25 / 1000.0);
  return text;
}

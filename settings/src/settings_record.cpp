/*
 * Moves settings between raw record bytes and in-memory values. The text loaders stop at a
 * terminator or at the field's limit, and the text stores cut to that limit and return false when
 * something was lost.
 */
#include "settings/settings_record.h"

#include <cstring>

WideFieldText LoadWideField(const BYTE* field) {
  WideFieldText text;
  // A field without a terminator yields kWideTextChars - 1 units, which leaves a place in chars
  // for the zero written after the loop.
  while (text.length < kWideTextChars - 1) {
    char16_t c = LoadU16(field + 2 * text.length);
    if (c == 0) break;
    text.chars[text.length++] = c;
  }
  text.chars[text.length] = 0;
  return text;
}

bool StoreWideField(BYTE* field, std::u16string_view text) {
  std::size_t n = text.size() < kWideTextChars - 1 ? text.size() : kWideTextChars - 1;
  for (std::size_t i = 0; i < n; ++i) StoreU16(field + 2 * i, text[i]);
  // Only the text and its terminator are written, so whatever stood behind them in the field
  // stays.
  StoreU16(field + 2 * n, 0);
  return n == text.size();
}

NarrowFieldText LoadNarrowField(const BYTE* field) {
  NarrowFieldText text;
  while (text.length < kNarrowTextChars - 1 && field[text.length] != 0) {
    text.chars[text.length] = static_cast<char>(field[text.length]);
    ++text.length;
  }
  text.chars[text.length] = 0;
  return text;
}

bool StoreNarrowField(BYTE* field, std::string_view text) {
  std::size_t n = text.size() < kNarrowTextChars - 1 ? text.size() : kNarrowTextChars - 1;
  for (std::size_t i = 0; i < n; ++i) field[i] = static_cast<BYTE>(text[i]);
  field[n] = 0;
  return n == text.size();
}

SettingsRecord SettingsRecord::CopyFrom(const void* bytes) {
  SettingsRecord record;
  std::memcpy(record.bytes_.data(), bytes, kSettingsRecordSize);
  return record;
}

void SettingsRecord::CopyTo(void* bytes) const {
  std::memcpy(bytes, bytes_.data(), kSettingsRecordSize);
}

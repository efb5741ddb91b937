/*
 * Moves numbers between the settings and the page's list and edit controls. Each list entry
 * carries its value as item data, so selecting and reading back never depend on the displayed
 * text, which for modes varies with the language variant. Typed numbers are read as text, parsed,
 * and then limited by the clamp functions.
 */
#include "ui/page_lists.h"

#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/updown.h"
#include "settings/bounded_text.h"
#include "settings/texts.h"

namespace {

constexpr std::size_t kNumberChars = 24;

void AddEntry(HWND dialog, int id, LPCWSTR text, std::int32_t value) {
  const LRESULT index =
      SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // CB_ERR and CB_ERRSPACE are both negative. The returned index is used for the item data because
  // a sorted list may insert the entry anywhere.
  if (index < 0) return;
  SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index),
                      static_cast<LPARAM>(value));
}

}  // namespace

void FillValueList(HWND dialog, int id, const ValueList& values) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (std::int32_t value : values.view()) {
    WCHAR text[kNumberChars];
    FormatTextW(text, kNumberChars, u"%d", value);
    AddEntry(dialog, id, text, value);
  }
}

void FillModeList(HWND dialog, int id, const ModeList& modes) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (LayerMode mode : modes.view()) {
    const auto value = static_cast<std::int32_t>(mode);
    AddEntry(dialog, id, LoadText(LayerModeTextId(value, TextVariant())), value);
  }
}

void SelectValue(HWND dialog, int id, std::int32_t value) {
  const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
      SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  // The value isn't in the list. Clearing the selection also empties the edit field, so the number
  // has to be written afterwards.
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ShowNumber(dialog, id, value);  // a drop-down list has no edit field to show it in
}

std::optional<std::int32_t> SelectedValue(HWND dialog, int id) {
  const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  // Nothing is selected, for instance because the user typed into the edit field.
  if (index < 0) return std::nullopt;
  return static_cast<std::int32_t>(
      SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

std::optional<std::uint32_t> ReadUnsigned(HWND dialog, int id) {
  WCHAR text[kTextChars];
  GetDlgItemTextW(dialog, id, text, kTextChars);
  return ParseUnsigned(text);
}

void ShowNumber(HWND dialog, int id, std::int64_t value) {
  WCHAR text[kNumberChars];
  FormatTextW(text, kNumberChars, u"%lld", static_cast<long long>(value));
  SetDlgItemTextW(dialog, id, text);
}

// Compares the texts, not the values: a field reading "007" does not show 7.
bool ShowsNumber(HWND dialog, int id, std::int64_t value) {
  WCHAR shown[kTextChars];
  GetDlgItemTextW(dialog, id, shown, kTextChars);
  WCHAR text[kNumberChars];
  FormatTextW(text, kNumberChars, u"%lld", static_cast<long long>(value));
  return std::u16string_view(shown) == std::u16string_view(text);
}

std::int32_t Clamp(std::uint32_t typed, ValueLimits limits) {
  // The comparison runs in 64 bits, because a typed 4294967295 would turn negative as a 32-bit
  // signed value. With limits 1 to 100 it becomes 100, and a typed 0 becomes 1.
  std::int64_t value = std::min<std::int64_t>(typed, limits.upper);
  if (value < limits.lower) value = limits.lower;
  return static_cast<std::int32_t>(value);
}

// Without a lower limit: a typed 0 stays 0.
std::int32_t ClampAbove(std::uint32_t typed, std::int32_t upper) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(typed, upper));
}

const ModelLimits& PageLimits(std::int32_t modelIndex) {
  const ModelLimits* limits = FindModelLimits(modelIndex);
  // An unknown model gets the first row's limits, so callers need no null check.
  return limits != nullptr ? *limits : kModelLimits[0];
}

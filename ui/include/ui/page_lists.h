// The page's lists and number fields as windows: entries carry their value beside their
// text and are always read through it; typed numbers are read as a person typed them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"
#include "settings/model_table.h"
#include "ui/typed_values.h"
#include "ui/value_lists.h"

// Replaces the list's entries: each one's text is its value in decimal.
void FillValueList(HWND dialog, int id, const ValueList& values);
// The list's mode words in the chosen language, each entry carrying its LayerMode.
void FillModeList(HWND dialog, int id, const ModeList& modes);

// Selects the entry carrying the value; when none does, nothing is selected and an
// editable list shows the value as a number in its edit field.
void SelectValue(HWND dialog, int id, std::int32_t value);
// The value of the selected entry; nothing when no entry is selected.
std::optional<std::int32_t> SelectedValue(HWND dialog, int id);

// The control's text as an unsigned decimal number (blanks around it allowed), saturated
// at the largest 32-bit value; nothing when it is no such number.
std::optional<std::uint32_t> ReadUnsigned(HWND dialog, int id);

// Shows a number in decimal.
void ShowNumber(HWND dialog, int id, std::int64_t value);
// True when the control's text is exactly the number as the page shows it.
bool ShowsNumber(HWND dialog, int id, std::int64_t value);

// Typed values above the upper limit become the upper limit, then below the lower limit
// the lower limit. The powers have no lower limit when typed: 0 stays 0.
std::int32_t Clamp(std::uint32_t typed, ValueLimits limits);
std::int32_t ClampAbove(std::uint32_t typed, std::int32_t upper);

// The limits the page uses for the record's model; a model the table does not know is
// treated as the first row, as a printer of unknown name is.
const ModelLimits& PageLimits(std::int32_t modelIndex);

// Every field of the settings record by name, with its place, its kind and the limits the
// settings page applies to it, so that tools can list and set fields by name. Layer fields
// are named "Layer<k>.<field>", for example "Layer0.VPower".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/model_table.h"
#include "settings/settings_record.h"

// The stamp's strengthen level as the page offers it ("Strengthen Level:" 0 to 9).
inline constexpr ValueLimits kStampStrengthLimits{0, 9};

// The limits that the settings page and the tools both apply: the page pulls a value to
// them (or offers only what lies inside), the tools refuse what lies outside.
inline constexpr ValueLimits kLaserDelayLimits{50, 1000};  // milliseconds
inline constexpr ValueLimits kGradeLevelLimits{2, 4};
inline constexpr ValueLimits kGradeGradientLimits{2, 120};  // units of 0.025 mm
inline constexpr ValueLimits kGradeTopDepthLimits{0, 100};  // percent
inline constexpr ValueLimits kRastExtensionLimits{0, 40};   // millimetres
inline constexpr ValueLimits kRastOffsetLimits{-80, 80};    // units of 0.025 mm
inline constexpr double kCoefficientLower = 0.97;
inline constexpr double kCoefficientUpper = 1.03;

// The 8.3 rule of the automatic output name, as a machine's drive can hold it: 1 to 8
// characters before the first "." (or the end) and, after a ".", 1 to 3 more; letters,
// digits and the short-name signs !#$%&'()-@^_`{}~ only, and no device name (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9) before the dot.
bool Is83Name(std::u16string_view name);

enum class FieldKind : std::uint8_t {
  U32,
  I32,
  I16,
  Text16,  // WCHAR[260]
  Text8,   // char[7]
};

enum class FieldRule : std::uint8_t {
  NoLimit,      // the page applies none: any value of the kind
  Range,        // lower..upper
  ModelLimit,   // from the model's row of the limits table
  Coefficient,  // decimal text with at most two decimals, 0.97..1.03
  FileName83,   // the page's 8.3 rule (an empty name is the "no name" of new records)
};

// Which column of the limits table a ModelLimit field takes.
enum class ModelValue : std::uint8_t { VPower, VQuality, VMin, VMax, RPower, RSpeed, RStep };

struct SettingsField {
  std::string_view name;
  std::size_t offset;
  FieldKind kind;
  FieldRule rule;
  std::int32_t lower;     // FieldRule::Range
  std::int32_t upper;     // FieldRule::Range
  ModelValue modelValue;  // FieldRule::ModelLimit
  bool readOnly;          // header or derived from the printer: not set by a user
  // Words accepted for the values 0, 1, ... besides the numbers, in any case.
  std::span<const std::string_view> valueNames{};
};

// The settings page's (English) words for the processing modes, in LayerMode order.
inline constexpr std::string_view kLayerModeNames[] = {"AUTO", "RAST", "GRADE", "VECT", "SKIP"};

enum class FieldError : std::uint8_t {
  None,
  ReadOnly,
  NotANumber,
  OutOfRange,
  UnknownModel,  // the record's ModelIndex has no row, so its limits are unknown
  TooLong,
  BadCoefficient,
  BadFileName,
};

// All fields in the order of the record.
std::span<const SettingsField> SettingsFields();

// Exact, case-sensitive name; nullptr when there is no such field.
const SettingsField* FindSettingsField(std::string_view name);

// The field's width in bytes.
std::size_t FieldWidth(FieldKind kind);

// The limits of a numeric field for a model; nothing for NoLimit fields, texts and
// ModelLimit fields of an unknown model.
std::optional<ValueLimits> FieldLimits(const SettingsField& field, std::int32_t modelIndex);

// A short description of what the field accepts for the model ("1..100", "no limit", ...).
std::string FieldLimitText(const SettingsField& field, std::int32_t modelIndex);

// The value as text: numbers in decimal, UTF-16 texts as UTF-8.
std::string FormatSettingsField(ConstSettingsView record, const SettingsField& field);

// Parses the text for the field and checks it against the limits of the record's model;
// writes the field only when everything passes.
FieldError SetSettingsField(SettingsView record, const SettingsField& field, std::string_view text);

// The same checks without writing: what SetSettingsField would answer.
FieldError CheckSettingsField(ConstSettingsView record, const SettingsField& field,
                              std::string_view text);

// A sentence for the user, such as "value out of range".
std::string_view FieldErrorText(FieldError error);

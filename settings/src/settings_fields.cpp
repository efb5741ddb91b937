/*
 * Describes the settings record as a compile-time table of fields, each with a name, offset, kind
 * and rule, and reads, checks and writes fields as text by means of it. SetSettingsField parses
 * the text, finds the limits that apply and stores the value once it has passed;
 * CheckSettingsField takes the same path on a copy. Limits that vary by model are looked up at
 * each call through the record's ModelIndex, so that field has to be right before such values are
 * set.
 */
#include "settings/settings_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

#include "platform/text.h"
#include "settings/decimal_text.h"

namespace {

namespace o = SettingsOffset;

constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();

// VPower is a filler here: modelValue counts only under FieldRule::ModelLimit, and LayerField sets
// the two together.
constexpr SettingsField Field(std::string_view name, std::size_t offset, FieldKind kind,
                              FieldRule rule = FieldRule::NoLimit, std::int32_t lower = 0,
                              std::int32_t upper = 0) {
  return {name, offset, kind, rule, lower, upper, ModelValue::VPower, false};
}
// A flag is a whole number, so "1" is accepted, "2" is out of range and "yes" is not a number.
constexpr SettingsField Flag(std::string_view name, std::size_t offset) {
  return Field(name, offset, FieldKind::I32, FieldRule::Range, 0, 1);
}
// Limits given to a header field still show in FieldLimitText, which says "0..31" for ModelIndex,
// although SetSettingsField turns the field away before it looks at them.
constexpr SettingsField Header(std::string_view name, std::size_t offset, FieldKind kind,
                               FieldRule rule = FieldRule::NoLimit, std::int32_t lower = 0,
                               std::int32_t upper = 0) {
  SettingsField f = Field(name, offset, kind, rule, lower, upper);
  f.readOnly = true;
  return f;
}

constexpr std::size_t kLayerEntries = kPenLayerCount * kPenLayerFieldCount;
constexpr std::size_t kNameChars = 20;  // "Layer0.VQuality" and its terminator fit

// Layer field names, built once at compile time so the table can point into them.
constexpr std::array<std::array<char, kNameChars>, kLayerEntries> kLayerNames = [] {
  // The zero fill supplies the terminator that NameLength searches for.
  std::array<std::array<char, kNameChars>, kLayerEntries> names{};
  for (std::size_t k = 0; k < kPenLayerCount; ++k) {
    for (std::size_t f = 0; f < kPenLayerFieldCount; ++f) {
      // LayerField computes the same index from the enum's value, so kPenLayerFieldNames has to
      // list its names in the order of PenLayerField.
      std::array<char, kNameChars>& name = names[k * kPenLayerFieldCount + f];
      std::size_t n = 0;
      for (char c : std::string_view("Layer")) name[n++] = c;
      // This makes a single digit, so k must stay below 10; k = 3 gives "Layer3.".
      name[n++] = static_cast<char>('0' + k);
      name[n++] = '.';
      for (char c : kPenLayerFieldNames[f]) name[n++] = c;
    }
  }
  return names;
}();

// Runs while kTable is built. A name that left no room for its terminator would send the loop past
// the array, which stops the compilation.
constexpr std::size_t NameLength(const std::array<char, kNameChars>& name) {
  std::size_t n = 0;
  while (name[n] != 0) ++n;
  return n;
}

constexpr SettingsField LayerField(std::size_t k, PenLayerField f) {
  const std::array<char, kNameChars>& name =
      kLayerNames[k * kPenLayerFieldCount + static_cast<std::size_t>(f)];
  // The name is a view into kLayerNames, which has static storage, so it stays valid in the
  // finished table. The field starts without a limit, and the switch below gives it its rule.
  SettingsField field =
      Field({name.data(), NameLength(name)}, o::Layer(k) + PenLayerFieldOffset(f), FieldKind::I32);
  auto model = [&field](ModelValue v) {
    field.rule = FieldRule::ModelLimit;
    field.modelValue = v;
  };
  switch (f) {
    // The lower bound stays at the 0 set by Field, so the order runs from 0 to 6.
    case PenLayerField::Order:
      field.rule = FieldRule::Range;
      field.upper = 6;
      break;
    // The mode can be given as a number from 0 to 4 or as a name; a name's position in
    // kLayerModeNames is the number stored.
    case PenLayerField::Mode:
      field.rule = FieldRule::Range;
      field.upper = 4;
      field.valueNames = kLayerModeNames;
      break;
    case PenLayerField::VPower:
      model(ModelValue::VPower);
      break;
    case PenLayerField::VQuality:
      model(ModelValue::VQuality);
      break;
    case PenLayerField::VMin:
      model(ModelValue::VMin);
      break;
    case PenLayerField::VMax:
      model(ModelValue::VMax);
      break;
    // The page keeps each grade value equal to its raster value, so both share the limits.
    case PenLayerField::RPower:
    case PenLayerField::GPower:
      model(ModelValue::RPower);
      break;
    case PenLayerField::RSpeed:
    case PenLayerField::GSpeed:
      model(ModelValue::RSpeed);
      break;
    case PenLayerField::RStep:
    case PenLayerField::GStep:
      model(ModelValue::RStep);
      break;
  }
  return field;
}

// Header and flag of the layer order, the layers, then the job-wide options.
constexpr std::size_t kFieldCount = 7 + kLayerEntries + 34;

// The array has its full size from the start; count tells how many entries were really added, for
// the static_assert after the table.
struct FieldTable {
  std::array<SettingsField, kFieldCount> fields{};
  std::size_t count = 0;
};

constexpr FieldTable kTable = [] {
  using K = FieldKind;
  using R = FieldRule;
  FieldTable t;
  // One entry too many would index past the array, which is not allowed in a constant expression
  // and so fails the build.
  auto add = [&t](SettingsField f) { t.fields[t.count++] = f; };

  add(Header("Size", o::Size, K::U32));
  add(Header("Signature", o::Signature, K::U32));
  add(Header("Version", o::Version, K::U32));
  add(Header("ModelIndex", o::ModelIndex, K::I32, R::Range, 0, 31));
  add(Header("OsMajorVersion", o::OsMajorVersion, K::U32));
  add(Header("ColorMode", o::ColorMode, K::I32, R::Range, 1, 2));
  add(Flag("VectOrderEnabled", o::VectOrderEnabled));
  // Entries go in layer by layer. This order is also the one SettingsFields hands out, so a search
  // for the first unusable field follows it.
  for (std::size_t k = 0; k < kPenLayerCount; ++k) {
    for (std::size_t f = 0; f < kPenLayerFieldCount; ++f) {
      add(LayerField(k, static_cast<PenLayerField>(f)));
    }
  }
  add(Flag("VectFirst", o::VectFirst));
  add(Flag("InnerFirst", o::InnerFirst));
  add(Flag("PathOptimize", o::PathOptimize));
  add(Flag("EndToEnd", o::EndToEnd));
  add(Flag("CenterToCenter", o::CenterToCenter));
  add(Flag("SuperpositionEnabled", o::SuperpositionEnabled));
  // The overlap is checked against the head's fine step only when a job is set up, at the
  // resolution of the moment; the record itself takes any text.
  add(Field("SuperpositionLength", o::SuperpositionLength, K::Text16));
  add(Flag("LaserTimingEnabled", o::LaserTimingEnabled));
  add(Field("LaserOnDelay", o::LaserOnDelay, K::I32, R::Range, kLaserDelayLimits.lower,
            kLaserDelayLimits.upper));
  add(Field("LaserOffDelay", o::LaserOffDelay, K::I32, R::Range, kLaserDelayLimits.lower,
            kLaserDelayLimits.upper));
  // The kind decides how many bytes are read and written. Declared as I32, a 16-bit field like
  // this one would have the two bytes after it overwritten.
  add(Field("GradeLevel", o::GradeLevel, K::I16, R::Range, kGradeLevelLimits.lower,
            kGradeLevelLimits.upper));
  add(Field("GradeGradient", o::GradeGradient, K::I16, R::Range, kGradeGradientLimits.lower,
            kGradeGradientLimits.upper));
  add(Field("GradeTopDepth", o::GradeTopDepth, K::I16, R::Range, kGradeTopDepthLimits.lower,
            kGradeTopDepthLimits.upper));
  add(Flag("UnionObjects", o::UnionObjects));
  add(Flag("Unidirectional", o::Unidirectional));
  add(Flag("TopToBottom", o::TopToBottom));
  add(Field("RastExtension", o::RastExtension, K::I16, R::Range, kRastExtensionLimits.lower,
            kRastExtensionLimits.upper));
  add(Field("RastOffset", o::RastOffset, K::I16, R::Range, kRastOffsetLimits.lower,
            kRastOffsetLimits.upper));
  add(Flag("Negative", o::Negative));
  add(Flag("Mirror", o::Mirror));
  // A coefficient is kept as text, so its rule covers the written form as well as the value.
  add(Field("CoefficientX", o::CoefficientX, K::Text8, R::Coefficient));
  add(Field("CoefficientY", o::CoefficientY, K::Text8, R::Coefficient));
  add(Flag("CoefficientDefault", o::CoefficientDefault));
  add(Flag("RotaryEnabled", o::RotaryEnabled));
  add(Flag("RollEnabled", o::RollEnabled));
  add(Flag("RollAuto", o::RollAuto));
  // Typed as an unsigned number with no upper limit.
  add(Field("RollLength", o::RollLength, K::I32, R::Range, 0, kI32Max));
  add(Flag("HomeAfterWork", o::HomeAfterWork));
  add(Flag("ZTracking", o::ZTracking));
  add(Flag("AutoOutput", o::AutoOutput));
  add(Field("AutoOutputName", o::AutoOutputName, K::Text16, R::FileName83));
  add(Flag("StampOutput", o::StampOutput));
  add(Field("StampStrength", o::StampStrength, K::I32, R::Range, kStampStrengthLimits.lower,
            kStampStrengthLimits.upper));
  add(Field("Locating", o::Locating, K::I32, R::Range, 0, 5));
  return t;
}();
// With too few entries the table would end in blank fields that have no name; kFieldCount has to
// change with each entry added or removed.
static_assert(kTable.count == kFieldCount);
// A reference, so that the span and the pointers handed out below lead to the same table entries.
constexpr const std::array<SettingsField, kFieldCount>& kFields = kTable.fields;

// Digits, optionally a point and one or two more digits.
bool IsTwoDecimalText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // At least one digit has to come first, which turns away "", ".98" and "+1".
  if (i == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  // For "1.025" i is 1, so this is 5 - 1 - 1 = 3 and the text is refused. "1." gives 0 and is
  // refused too.
  std::size_t decimals = text.size() - i - 1;
  if (decimals < 1 || decimals > 2) return false;
  for (std::size_t j = i + 1; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  return true;
}

// The whole text must be the number: "12.5", " 12", "+12" and an empty text give no value, and
// neither does a number too large for long long. A leading '-' is accepted.
std::optional<long long> ParseInteger(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, value, 10);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

std::optional<long long> NamedValue(const SettingsField& field, std::string_view text) {
  for (std::size_t i = 0; i < field.valueNames.size(); ++i) {
    const std::string_view name = field.valueNames[i];
    // The sizes are compared first because std::equal reads as many characters from text as the
    // name has.
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
          // toupper is undefined for negative values, which a plain char above 0x7F can have;
          // hence the casts.
          return std::toupper(static_cast<unsigned char>(a)) ==
                 std::toupper(static_cast<unsigned char>(b));
        })) {
      return static_cast<long long>(i);
    }
  }
  return std::nullopt;
}

ValueLimits KindRange(FieldKind kind) {
  switch (kind) {
    case FieldKind::I16:
      return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    default:
      return {std::numeric_limits<std::int32_t>::min(), kI32Max};
  }
}

FieldError SetText16(SettingsView record, const SettingsField& field, std::string_view text) {
  std::u16string wide = LqFromUtf8(text);
  // Length is measured after the conversion, in UTF-16 units and not in the bytes of the incoming
  // text. The limit is one unit less than the field's width.
  if (wide.size() > kWideTextChars - 1) return FieldError::TooLong;
  // An empty name skips the 8.3 check and is stored, although Is83Name itself refuses an empty
  // base.
  if (field.rule == FieldRule::FileName83 && !wide.empty() && !Is83Name(wide)) {
    return FieldError::BadFileName;
  }
  StoreWideField(record.bytes() + field.offset, wide);
  return FieldError::None;
}

FieldError SetText8(SettingsView record, const SettingsField& field, std::string_view text) {
  if (text.size() > kNarrowTextChars - 1) return FieldError::TooLong;
  if (field.rule == FieldRule::Coefficient) {
    // Form is tested before value, so "1.005" is a bad coefficient while "2.50" is well formed but
    // out of range.
    if (!IsTwoDecimalText(text)) return FieldError::BadCoefficient;
    std::optional<double> value = ParseDecimal(text);
    if (!value || *value < kCoefficientLower || *value > kCoefficientUpper)
      return FieldError::OutOfRange;
  }
  // The text is stored as typed, not rebuilt from the number: "1.0" does not become "1.00".
  StoreNarrowField(record.bytes() + field.offset, text);
  return FieldError::None;
}

}  // namespace

namespace {
// A character a short file name of a machine's drive may hold: ASCII letters and digits
// and the signs the file system allows; no blank, no accented letter.
bool IsShortNameCharacter(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
    return true;
  }
  return std::u16string_view(u"!#$%&'()-@^_`{}~").find(c) != std::u16string_view::npos;
}

// Changes ASCII letters only and does not depend on the locale.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 name devices, with any extension.
bool IsDeviceName(std::u16string_view base) {
  std::u16string upper;
  for (char16_t c : base) upper += Upper(c);
  if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL") return true;
  // The length test keeps longer names usable: "lpt1" is a device, while "COM10" and "COM0" are
  // not.
  return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) &&
         upper[3] >= u'1' && upper[3] <= u'9';
}
}  // namespace

bool Is83Name(std::u16string_view name) {
  const std::size_t dot = name.find(u'.');
  // Without a dot, find gives npos and substr then takes the whole name as the base.
  const std::u16string_view base = name.substr(0, dot);
  const std::u16string_view extension =
      dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
  // This also refuses names that start with a dot, such as ".TXT", because their base is empty.
  if (base.empty() || base.size() > 8) return false;
  // A name ending in "." is stored without it, so "A." would be found as "A".
  if (dot != std::u16string_view::npos && (extension.empty() || extension.size() > 3)) {
    return false;
  }
  for (char16_t c : base) {
    if (!IsShortNameCharacter(c)) return false;
  }
  // The page lets a further "." through in the extension ("ABCDEFGH.B.C").
  for (char16_t c : extension) {
    // The split is at the first dot, so "ABCDEFGH.B.C" has a base of 8 characters and the
    // extension "B.C", whose 3 characters include the dot.
    if (c != u'.' && !IsShortNameCharacter(c)) return false;
  }
  // The base alone is tested, so "NUL.TXT" is refused just like "NUL".
  return !IsDeviceName(base);
}

std::span<const SettingsField> SettingsFields() {
  return kFields;
}

// Names must match exactly, including case, unlike the value names in NamedValue. The pointer
// leads into the static table and stays valid; an unknown name gives null.
const SettingsField* FindSettingsField(std::string_view name) {
  for (const SettingsField& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// The width is in bytes, so a Text16 field counts two for each of its units.
std::size_t FieldWidth(FieldKind kind) {
  switch (kind) {
    case FieldKind::U32:
    case FieldKind::I32:
      return 4;
    case FieldKind::I16:
      return 2;
    case FieldKind::Text16:
      return 2 * kWideTextChars;
    case FieldKind::Text8:
      return kNarrowTextChars;
  }
  return 0;
}

// An empty result has two meanings: the rule has no numeric limits, or the model has no row in the
// table. Callers have to deal with the first case beforehand to be able to report the second. For
// a Range rule modelIndex plays no part.
std::optional<ValueLimits> FieldLimits(const SettingsField& field, std::int32_t modelIndex) {
  switch (field.rule) {
    case FieldRule::Range:
      return ValueLimits{field.lower, field.upper};
    case FieldRule::ModelLimit: {
      const ModelLimits* limits = FindModelLimits(modelIndex);
      if (limits == nullptr) return std::nullopt;
      switch (field.modelValue) {
        case ModelValue::VPower:
          return limits->vPower;
        case ModelValue::VQuality:
          return limits->vQuality;
        case ModelValue::VMin:
          return limits->vMin;
        case ModelValue::VMax:
          return limits->vMax;
        case ModelValue::RPower:
          return limits->rPower;
        case ModelValue::RSpeed:
          return limits->rSpeed;
        case ModelValue::RStep:
          return limits->rStep;
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string FieldLimitText(const SettingsField& field, std::int32_t modelIndex) {
  switch (field.rule) {
    case FieldRule::NoLimit:
      return "no limit";
    case FieldRule::Coefficient:
      // The bounds are written out here, so a change to kCoefficientLower or kCoefficientUpper has
      // to be made in this text as well.
      return "0.97..1.03, two decimals";
    case FieldRule::FileName83:
      return "8.3 file name or empty";
    default:
      break;
  }
  std::optional<ValueLimits> limits = FieldLimits(field, modelIndex);
  // The switch has already dealt with the rules that have no numeric limits, so a missing result
  // can now mean only an unknown model.
  if (!limits) return "unknown model";
  std::string text = std::to_string(limits->lower) + ".." + std::to_string(limits->upper);
  // For a layer's Mode this adds the names to "0..4", the first after " or " and the others after
  // commas.
  for (std::size_t i = 0; i < field.valueNames.size(); ++i) {
    text += (i == 0 ? " or " : ", ") + std::string(field.valueNames[i]);
  }
  return text;
}

// Gives text in the form SetSettingsField reads, which lets a stored value be checked by passing
// it back. Numbers come out in plain decimal, even where the field has value names, and nothing is
// checked against limits here.
std::string FormatSettingsField(ConstSettingsView record, const SettingsField& field) {
  const BYTE* p = record.bytes() + field.offset;
  switch (field.kind) {
    case FieldKind::U32:
      return std::to_string(LoadU32(p));
    case FieldKind::I32:
      return std::to_string(LoadI32(p));
    case FieldKind::I16:
      return std::to_string(LoadI16(p));
    case FieldKind::Text16:
      return LqToUtf8(LoadWideField(p).view());
    case FieldKind::Text8:
      return std::string(LoadNarrowField(p).view());
  }
  return {};
}

// Parses, checks and stores in that order, so a refused text leaves the record as it was. The
// result says which test failed first.
FieldError SetSettingsField(SettingsView record, const SettingsField& field,
                            std::string_view text) {
  if (field.readOnly) return FieldError::ReadOnly;
  if (field.kind == FieldKind::Text16) return SetText16(record, field, text);
  if (field.kind == FieldKind::Text8) return SetText8(record, field, text);

  std::optional<long long> value = ParseInteger(text);
  // Names are tried only after the text has failed as a number. Fields without value names get no
  // match and end in NotANumber.
  if (!value) value = NamedValue(field, text);
  if (!value) return FieldError::NotANumber;
  ValueLimits range = KindRange(field.kind);
  if (field.rule != FieldRule::NoLimit) {
    std::optional<ValueLimits> limits = FieldLimits(field, record.ModelIndex());
    // Text fields have returned by now, so missing limits mean that the record's model is unknown.
    if (!limits) return FieldError::UnknownModel;
    range = *limits;
  }
  if (field.kind == FieldKind::U32 && field.rule == FieldRule::NoLimit) {
    if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) {
      return FieldError::OutOfRange;
    }
    StoreU32(record.bytes() + field.offset, static_cast<std::uint32_t>(*value));
    return FieldError::None;
  }
  // Both bounds are allowed values. The test is made on the wide value because the casts below
  // could change it: 70000 cut to 16 bits would be 4464.
  if (*value < range.lower || *value > range.upper) return FieldError::OutOfRange;
  BYTE* p = record.bytes() + field.offset;
  if (field.kind == FieldKind::I16) {
    StoreI16(p, static_cast<std::int16_t>(*value));
  } else if (field.kind == FieldKind::I32) {
    StoreI32(p, static_cast<std::int32_t>(*value));
  } else {
    StoreU32(p, static_cast<std::uint32_t>(*value));
  }
  return FieldError::None;
}

FieldError CheckSettingsField(ConstSettingsView record, const SettingsField& field,
                              std::string_view text) {
  // SetSettingsField writes whatever passes, so the trial runs on a copy and the caller's record
  // stays untouched. The copy carries the same ModelIndex, so the same model limits apply.
  SettingsRecord scratch = SettingsRecord::CopyFrom(record.bytes());
  return SetSettingsField(scratch.view(), field, text);
}

// The views refer to string literals, so callers may keep them.
std::string_view FieldErrorText(FieldError error) {
  switch (error) {
    case FieldError::None:
      return "ok";
    case FieldError::ReadOnly:
      return "the field is read-only";
    case FieldError::NotANumber:
      return "not a whole number";
    case FieldError::OutOfRange:
      return "value out of range";
    case FieldError::UnknownModel:
      return "the record's ModelIndex has no row in the model table";
    case FieldError::TooLong:
      return "text too long for the field";
    case FieldError::BadCoefficient:
      return "not a decimal number with at most two decimals";
    case FieldError::BadFileName:
      return "not an 8.3 file name";
  }
  // Reached only by a value outside the enumeration. With no default in the switch, a compiler can
  // warn about an error that has no text yet.
  return "unknown error";
}

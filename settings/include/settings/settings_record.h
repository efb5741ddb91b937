// The settings record: the plug-ins' private part of the printer's DEVMODE. It is a stored
// format (documents carry it from machine to machine), so every field sits at a fixed offset
// and is read and written byte by byte, little-endian. Views give typed access to a record
// in the driver core's buffer; SettingsRecord owns a copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/types.h"
#include "settings/byte_order.h"
#include "settings/fixed_text.h"

// The last field, Locating at 1528, plus its four bytes; a check below ties the two together. The
// views do not compare a buffer with this size, so whoever makes a view must know that the buffer
// holds a whole record.
inline constexpr std::size_t kSettingsRecordSize = 1532;
// Stored little-endian like the other numbers, so the bytes from offset 4 on are 44 50 51 4C in
// that order.
inline constexpr DWORD kSettingsSignature = 0x4C515044;
inline constexpr DWORD kSettingsVersion = 0x10000;

// Seven entries of 48 bytes take 336 bytes, so the layers run from offset 28 up to 364, where
// VectFirst begins. Changing either number moves every field behind the layers.
inline constexpr std::size_t kPenLayerCount = 7;
inline constexpr std::size_t kPenLayerSize = 48;
// A WCHAR[260] field: at most 259 characters and the terminating zero.
inline constexpr std::size_t kWideTextChars = 260;
// A char[7] field: at most 6 characters and the terminating zero.
inline constexpr std::size_t kNarrowTextChars = 7;

using WideFieldText = FixedText<char16_t, kWideTextChars>;
using NarrowFieldText = FixedText<char, kNarrowTextChars>;

// The numbers are part of the stored format, and the page's words are looked up by them too: GRADE
// in English is text 77 + 5 * 3 + 2 = 94. A new mode can only go at the end, and its word needs a
// place in each language's run of five.
enum class LayerMode : std::int32_t { AUTO = 0, RAST = 1, GRADE = 2, VECT = 3, SKIP = 4 };

// The corners run clockwise from the top left, then come the two other choices. The numbers are
// what the record stores, so they must keep their meaning.
enum class Locating : std::int32_t {
  TopLeft = 0,
  TopRight = 1,
  BottomRight = 2,
  BottomLeft = 3,
  Center = 4,
  Origin = 5,
};

// Fields of one pen layer, twelve i32 values in this order.
enum class PenLayerField : std::uint8_t {
  // The position in this list decides where a value lies in the stored entry, so a new name in the
  // middle or a swap would make old records read wrongly.
  Order,
  Mode,
  VPower,
  VQuality,
  VMin,
  VMax,
  RPower,
  RSpeed,
  RStep,
  GPower,
  GSpeed,
  GStep,
};
inline constexpr std::size_t kPenLayerFieldCount = 12;
// Indexed by the number of the PenLayerField, so it must follow the order of the enum. The
// compiler checks only that there are not more names than fields; a swapped pair would go
// unnoticed.
inline constexpr std::array<std::string_view, kPenLayerFieldCount> kPenLayerFieldNames = {
    "Order",  "Mode",   "VPower", "VQuality", "VMin",   "VMax",
    "RPower", "RSpeed", "RStep",  "GPower",   "GSpeed", "GStep",
};

// Every value is four bytes wide, so the place is four times the enumerator's number: VMax is
// number 5 and lies at byte 20 of its entry.
constexpr std::size_t PenLayerFieldOffset(PenLayerField field) {
  return 4 * static_cast<std::size_t>(field);
}
// GStep is number 11, so it ends at 44 + 4 = 48. This catches a field added or removed before it,
// but not two fields that changed places.
static_assert(PenLayerFieldOffset(PenLayerField::GStep) + 4 == kPenLayerSize);

namespace SettingsOffset {
inline constexpr std::size_t Size = 0;
inline constexpr std::size_t Signature = 4;
inline constexpr std::size_t Version = 8;
inline constexpr std::size_t ModelIndex = 12;
inline constexpr std::size_t OsMajorVersion = 16;
inline constexpr std::size_t ColorMode = 20;
inline constexpr std::size_t VectOrderEnabled = 24;
inline constexpr std::size_t Layers = 28;
inline constexpr std::size_t VectFirst = 364;
inline constexpr std::size_t InnerFirst = 368;
inline constexpr std::size_t PathOptimize = 372;
inline constexpr std::size_t EndToEnd = 376;
inline constexpr std::size_t CenterToCenter = 380;
inline constexpr std::size_t SuperpositionEnabled = 384;
// A wide text of 260 units of two bytes, 520 in all, which is why the next field starts at 908.
inline constexpr std::size_t SuperpositionLength = 388;
inline constexpr std::size_t LaserTimingEnabled = 908;
inline constexpr std::size_t LaserOnDelay = 912;
inline constexpr std::size_t LaserOffDelay = 916;
// From here come 16-bit fields: three grade values and two reserved bytes fill 920 to 927, so the
// 32-bit fields go on at 928.
inline constexpr std::size_t GradeLevel = 920;
inline constexpr std::size_t GradeGradient = 922;
inline constexpr std::size_t GradeTopDepth = 924;
// The views have no accessor for these two bytes. They hold the place that keeps the following
// offsets as they are, and they still take part in a comparison of two SettingsRecord objects.
inline constexpr std::size_t Reserved926 = 926;
inline constexpr std::size_t UnionObjects = 928;
inline constexpr std::size_t Unidirectional = 932;
inline constexpr std::size_t TopToBottom = 936;
// This and RastOffset are 16 bits each and together fill the four bytes up to Negative at 944.
inline constexpr std::size_t RastExtension = 940;
inline constexpr std::size_t RastOffset = 942;
inline constexpr std::size_t Negative = 944;
inline constexpr std::size_t Mirror = 948;
// Two texts of seven bytes lie back to back, 952 to 958 and 959 to 965, so the second starts at an
// odd offset. The two reserved bytes behind them bring the next field to 968.
inline constexpr std::size_t CoefficientX = 952;
inline constexpr std::size_t CoefficientY = 959;
inline constexpr std::size_t Reserved966 = 966;
inline constexpr std::size_t CoefficientDefault = 968;
inline constexpr std::size_t RotaryEnabled = 972;
inline constexpr std::size_t RollEnabled = 976;
inline constexpr std::size_t RollAuto = 980;
inline constexpr std::size_t RollLength = 984;
inline constexpr std::size_t HomeAfterWork = 988;
inline constexpr std::size_t ZTracking = 992;
inline constexpr std::size_t AutoOutput = 996;
inline constexpr std::size_t AutoOutputName = 1000;
inline constexpr std::size_t StampOutput = 1520;
inline constexpr std::size_t StampStrength = 1524;
inline constexpr std::size_t Locating = 1528;

// Layer 2, for example, starts at 28 + 2 * 48 = 124. The index is not checked: 7 would give 364,
// which is VectFirst and no layer.
constexpr std::size_t Layer(std::size_t k) {
  return Layers + kPenLayerSize * k;
}
}  // namespace SettingsOffset

// Each field follows the previous one without a gap: the layout is the stored format.
namespace settings_layout_check {
namespace o = SettingsOffset;
inline constexpr std::size_t kWideTextBytes = 2 * kWideTextChars;
// Each check measures a field from its predecessor, so a wrong offset stops the build next to the
// place where it is wrong. The widths are known here only as the numbers written out, so the
// accessors in the views must use the same ones.
static_assert(o::Size == 0);
static_assert(o::Signature == o::Size + 4);
static_assert(o::Version == o::Signature + 4);
static_assert(o::ModelIndex == o::Version + 4);
static_assert(o::OsMajorVersion == o::ModelIndex + 4);
static_assert(o::ColorMode == o::OsMajorVersion + 4);
static_assert(o::VectOrderEnabled == o::ColorMode + 4);
static_assert(o::Layers == o::VectOrderEnabled + 4);
// Written with plain numbers on purpose of the check: layer 1 must start at 76 and layer 6 at 316,
// whatever the constants say.
static_assert(o::Layer(1) == 28 + 48 && o::Layer(6) == 28 + 48 * 6);
static_assert(o::VectFirst == o::Layers + kPenLayerCount * kPenLayerSize);
static_assert(o::InnerFirst == o::VectFirst + 4);
static_assert(o::PathOptimize == o::InnerFirst + 4);
static_assert(o::EndToEnd == o::PathOptimize + 4);
static_assert(o::CenterToCenter == o::EndToEnd + 4);
static_assert(o::SuperpositionEnabled == o::CenterToCenter + 4);
static_assert(o::SuperpositionLength == o::SuperpositionEnabled + 4);
static_assert(o::LaserTimingEnabled == o::SuperpositionLength + kWideTextBytes);
static_assert(o::LaserOnDelay == o::LaserTimingEnabled + 4);
static_assert(o::LaserOffDelay == o::LaserOnDelay + 4);
static_assert(o::GradeLevel == o::LaserOffDelay + 4);
static_assert(o::GradeGradient == o::GradeLevel + 2);
static_assert(o::GradeTopDepth == o::GradeGradient + 2);
static_assert(o::Reserved926 == o::GradeTopDepth + 2);
static_assert(o::UnionObjects == o::Reserved926 + 2);
static_assert(o::Unidirectional == o::UnionObjects + 4);
static_assert(o::TopToBottom == o::Unidirectional + 4);
static_assert(o::RastExtension == o::TopToBottom + 4);
static_assert(o::RastOffset == o::RastExtension + 2);
static_assert(o::Negative == o::RastOffset + 2);
static_assert(o::Mirror == o::Negative + 4);
static_assert(o::CoefficientX == o::Mirror + 4);
static_assert(o::CoefficientY == o::CoefficientX + kNarrowTextChars);
static_assert(o::Reserved966 == o::CoefficientY + kNarrowTextChars);
static_assert(o::CoefficientDefault == o::Reserved966 + 2);
static_assert(o::RotaryEnabled == o::CoefficientDefault + 4);
static_assert(o::RollEnabled == o::RotaryEnabled + 4);
static_assert(o::RollAuto == o::RollEnabled + 4);
static_assert(o::RollLength == o::RollAuto + 4);
static_assert(o::HomeAfterWork == o::RollLength + 4);
static_assert(o::ZTracking == o::HomeAfterWork + 4);
static_assert(o::AutoOutput == o::ZTracking + 4);
static_assert(o::AutoOutputName == o::AutoOutput + 4);
static_assert(o::StampOutput == o::AutoOutputName + kWideTextBytes);
static_assert(o::StampStrength == o::StampOutput + 4);
static_assert(o::Locating == o::StampStrength + 4);
// Closes the chain: with the checks above, the fields fill the record from byte 0 to its last
// byte.
static_assert(o::Locating + 4 == kSettingsRecordSize);
}  // namespace settings_layout_check

// Bounded text access inside a record: readers stop at the field's end even when a stored
// text has no terminator; writers put the characters and one zero, nothing behind it.
WideFieldText LoadWideField(const BYTE* field);
bool StoreWideField(BYTE* field, std::u16string_view text);  // false: cut to 259
// The field is given by its first byte alone, so the caller must pass the place of a char[7]
// field; a wide field needs LoadWideField.
NarrowFieldText LoadNarrowField(const BYTE* field);
bool StoreNarrowField(BYTE* field, std::string_view text);  // false: cut to 6

// Read access to one pen layer.
class ConstPenLayerView {
 public:
  // Keeps only the address of the entry's first byte. The buffer must outlive the view, and later
  // changes to the buffer show through it.
  explicit ConstPenLayerView(const BYTE* entry) : entry_(entry) {}

  std::int32_t Get(PenLayerField field) const {
    return LoadI32(entry_ + PenLayerFieldOffset(field));
  }
  std::int32_t Order() const { return Get(PenLayerField::Order); }
  // The cast checks nothing: a stored 9 comes back as a LayerMode that matches none of the names.
  // Code that has to judge a foreign record can test ModeValue first, and a switch over Mode needs
  // an answer for other values.
  LayerMode Mode() const { return static_cast<LayerMode>(Get(PenLayerField::Mode)); }
  std::int32_t ModeValue() const { return Get(PenLayerField::Mode); }
  std::int32_t VPower() const { return Get(PenLayerField::VPower); }
  std::int32_t VQuality() const { return Get(PenLayerField::VQuality); }
  std::int32_t VMin() const { return Get(PenLayerField::VMin); }
  std::int32_t VMax() const { return Get(PenLayerField::VMax); }
  std::int32_t RPower() const { return Get(PenLayerField::RPower); }
  std::int32_t RSpeed() const { return Get(PenLayerField::RSpeed); }
  std::int32_t RStep() const { return Get(PenLayerField::RStep); }
  std::int32_t GPower() const { return Get(PenLayerField::GPower); }
  std::int32_t GSpeed() const { return Get(PenLayerField::GSpeed); }
  std::int32_t GStep() const { return Get(PenLayerField::GStep); }

 private:
  const BYTE* entry_;
};

// Read and write access to one pen layer.
class PenLayerView : public ConstPenLayerView {
 public:
  // The same address is kept twice, read-only in the base for the getters and writable here for
  // the setters, so a getter sees at once what a setter wrote.
  explicit PenLayerView(BYTE* entry) : ConstPenLayerView(entry), entry_(entry) {}

  // Stores the number as given. The limits of the model are not looked at here; SetSettingsField
  // is the way that checks a value before it writes.
  void Set(PenLayerField field, std::int32_t v) {
    StoreI32(entry_ + PenLayerFieldOffset(field), v);
  }
  void SetOrder(std::int32_t v) { Set(PenLayerField::Order, v); }
  void SetMode(LayerMode v) { Set(PenLayerField::Mode, static_cast<std::int32_t>(v)); }
  void SetVPower(std::int32_t v) { Set(PenLayerField::VPower, v); }
  void SetVQuality(std::int32_t v) { Set(PenLayerField::VQuality, v); }
  void SetVMin(std::int32_t v) { Set(PenLayerField::VMin, v); }
  void SetVMax(std::int32_t v) { Set(PenLayerField::VMax, v); }
  void SetRPower(std::int32_t v) { Set(PenLayerField::RPower, v); }
  void SetRSpeed(std::int32_t v) { Set(PenLayerField::RSpeed, v); }
  void SetRStep(std::int32_t v) { Set(PenLayerField::RStep, v); }
  void SetGPower(std::int32_t v) { Set(PenLayerField::GPower, v); }
  void SetGSpeed(std::int32_t v) { Set(PenLayerField::GSpeed, v); }
  void SetGStep(std::int32_t v) { Set(PenLayerField::GStep, v); }

 private:
  BYTE* entry_;
};

// One name gives both the method and the offset, so a misspelt field does not compile. The width
// is the part to choose with care: a 32-bit getter for GradeLevel at 920 would take GradeGradient
// at 922 as its upper half.
#define LQ_SETTINGS_U32_GETTER(Name)               \
  DWORD Name() const {                             \
    return LoadU32(bytes_ + SettingsOffset::Name); \
  }
#define LQ_SETTINGS_I32_GETTER(Name)               \
  std::int32_t Name() const {                      \
    return LoadI32(bytes_ + SettingsOffset::Name); \
  }
// Reads two bytes and keeps the sign, which RastOffset needs because its range goes down to -80.
#define LQ_SETTINGS_I16_GETTER(Name)               \
  std::int16_t Name() const {                      \
    return LoadI16(bytes_ + SettingsOffset::Name); \
  }

// Read access to a record in a buffer of at least kSettingsRecordSize bytes, any alignment.
class ConstSettingsView {
 public:
  // Borrows the buffer without looking at it: size, signature and version are not checked here, so
  // a caller with a record from elsewhere has to compare them itself.
  explicit ConstSettingsView(const void* bytes) : bytes_(static_cast<const BYTE*>(bytes)) {}

  const BYTE* bytes() const { return bytes_; }

  LQ_SETTINGS_U32_GETTER(Size)
  LQ_SETTINGS_U32_GETTER(Signature)
  LQ_SETTINGS_U32_GETTER(Version)
  LQ_SETTINGS_I32_GETTER(ModelIndex)
  LQ_SETTINGS_U32_GETTER(OsMajorVersion)
  LQ_SETTINGS_I32_GETTER(ColorMode)
  LQ_SETTINGS_I32_GETTER(VectOrderEnabled)
  LQ_SETTINGS_I32_GETTER(VectFirst)
  LQ_SETTINGS_I32_GETTER(InnerFirst)
  LQ_SETTINGS_I32_GETTER(PathOptimize)
  LQ_SETTINGS_I32_GETTER(EndToEnd)
  LQ_SETTINGS_I32_GETTER(CenterToCenter)
  LQ_SETTINGS_I32_GETTER(SuperpositionEnabled)
  LQ_SETTINGS_I32_GETTER(LaserTimingEnabled)
  LQ_SETTINGS_I32_GETTER(LaserOnDelay)
  LQ_SETTINGS_I32_GETTER(LaserOffDelay)
  LQ_SETTINGS_I16_GETTER(GradeLevel)
  LQ_SETTINGS_I16_GETTER(GradeGradient)
  LQ_SETTINGS_I16_GETTER(GradeTopDepth)
  LQ_SETTINGS_I32_GETTER(UnionObjects)
  LQ_SETTINGS_I32_GETTER(Unidirectional)
  LQ_SETTINGS_I32_GETTER(TopToBottom)
  LQ_SETTINGS_I16_GETTER(RastExtension)
  LQ_SETTINGS_I16_GETTER(RastOffset)
  LQ_SETTINGS_I32_GETTER(Negative)
  LQ_SETTINGS_I32_GETTER(Mirror)
  LQ_SETTINGS_I32_GETTER(CoefficientDefault)
  LQ_SETTINGS_I32_GETTER(RotaryEnabled)
  LQ_SETTINGS_I32_GETTER(RollEnabled)
  LQ_SETTINGS_I32_GETTER(RollAuto)
  LQ_SETTINGS_I32_GETTER(RollLength)
  LQ_SETTINGS_I32_GETTER(HomeAfterWork)
  LQ_SETTINGS_I32_GETTER(ZTracking)
  LQ_SETTINGS_I32_GETTER(AutoOutput)
  LQ_SETTINGS_I32_GETTER(StampOutput)
  LQ_SETTINGS_I32_GETTER(StampStrength)

  ::Locating LocatingValue() const {
    // Inside the class the plain name Locating means the method below, so the enum has to be named
    // with the leading colons. As with a layer's mode, a stored number outside 0..5 passes through
    // the cast unchanged.
    return static_cast<::Locating>(LoadI32(bytes_ + SettingsOffset::Locating));
  }
  std::int32_t Locating() const { return LoadI32(bytes_ + SettingsOffset::Locating); }

  WideFieldText SuperpositionLength() const {
    return LoadWideField(bytes_ + SettingsOffset::SuperpositionLength);
  }
  WideFieldText AutoOutputName() const {
    return LoadWideField(bytes_ + SettingsOffset::AutoOutputName);
  }
  NarrowFieldText CoefficientX() const {
    return LoadNarrowField(bytes_ + SettingsOffset::CoefficientX);
  }
  NarrowFieldText CoefficientY() const {
    return LoadNarrowField(bytes_ + SettingsOffset::CoefficientY);
  }

  // k in 0..6.
  ConstPenLayerView Layer(std::size_t k) const {
    return ConstPenLayerView(bytes_ + SettingsOffset::Layer(k));
  }

 protected:
  const BYTE* bytes_;
};

#undef LQ_SETTINGS_U32_GETTER
#undef LQ_SETTINGS_I32_GETTER
#undef LQ_SETTINGS_I16_GETTER

// The setters write through mutable_ and touch only the bytes of their own field. They apply no
// limits and do not adjust related fields.
#define LQ_SETTINGS_U32_SETTER(Name)              \
  void Set##Name(DWORD v) {                       \
    StoreU32(mutable_ + SettingsOffset::Name, v); \
  }
#define LQ_SETTINGS_I32_SETTER(Name)              \
  void Set##Name(std::int32_t v) {                \
    StoreI32(mutable_ + SettingsOffset::Name, v); \
  }
// The parameter is 16 bits wide, so a larger number is already cut down at the call: 70000 would
// arrive as 4464. Check the range before converting.
#define LQ_SETTINGS_I16_SETTER(Name)              \
  void Set##Name(std::int16_t v) {                \
    StoreI16(mutable_ + SettingsOffset::Name, v); \
  }

// Read and write access to a record in the driver core's buffer.
class SettingsView : public ConstSettingsView {
 public:
  // Both pointers are set from the same address and must stay equal, since the inherited getters
  // read through one and the setters write through the other.
  explicit SettingsView(void* bytes)
      : ConstSettingsView(bytes), mutable_(static_cast<BYTE*>(bytes)) {}

  // Hides the read-only version of the base. The const belongs to the view and not to the record,
  // so even a const SettingsView hands out writable bytes.
  BYTE* bytes() const { return mutable_; }

  LQ_SETTINGS_U32_SETTER(Size)
  LQ_SETTINGS_U32_SETTER(Signature)
  LQ_SETTINGS_U32_SETTER(Version)
  LQ_SETTINGS_I32_SETTER(ModelIndex)
  LQ_SETTINGS_U32_SETTER(OsMajorVersion)
  LQ_SETTINGS_I32_SETTER(ColorMode)
  LQ_SETTINGS_I32_SETTER(VectOrderEnabled)
  LQ_SETTINGS_I32_SETTER(VectFirst)
  LQ_SETTINGS_I32_SETTER(InnerFirst)
  LQ_SETTINGS_I32_SETTER(PathOptimize)
  LQ_SETTINGS_I32_SETTER(EndToEnd)
  LQ_SETTINGS_I32_SETTER(CenterToCenter)
  LQ_SETTINGS_I32_SETTER(SuperpositionEnabled)
  LQ_SETTINGS_I32_SETTER(LaserTimingEnabled)
  LQ_SETTINGS_I32_SETTER(LaserOnDelay)
  LQ_SETTINGS_I32_SETTER(LaserOffDelay)
  LQ_SETTINGS_I16_SETTER(GradeLevel)
  LQ_SETTINGS_I16_SETTER(GradeGradient)
  LQ_SETTINGS_I16_SETTER(GradeTopDepth)
  LQ_SETTINGS_I32_SETTER(UnionObjects)
  LQ_SETTINGS_I32_SETTER(Unidirectional)
  LQ_SETTINGS_I32_SETTER(TopToBottom)
  LQ_SETTINGS_I16_SETTER(RastExtension)
  LQ_SETTINGS_I16_SETTER(RastOffset)
  LQ_SETTINGS_I32_SETTER(Negative)
  LQ_SETTINGS_I32_SETTER(Mirror)
  LQ_SETTINGS_I32_SETTER(CoefficientDefault)
  LQ_SETTINGS_I32_SETTER(RotaryEnabled)
  LQ_SETTINGS_I32_SETTER(RollEnabled)
  LQ_SETTINGS_I32_SETTER(RollAuto)
  LQ_SETTINGS_I32_SETTER(RollLength)
  LQ_SETTINGS_I32_SETTER(HomeAfterWork)
  LQ_SETTINGS_I32_SETTER(ZTracking)
  LQ_SETTINGS_I32_SETTER(AutoOutput)
  LQ_SETTINGS_I32_SETTER(StampOutput)
  LQ_SETTINGS_I32_SETTER(StampStrength)
  LQ_SETTINGS_I32_SETTER(Locating)
  void SetLocating(::Locating v) { SetLocating(static_cast<std::int32_t>(v)); }

  // The text setters write the characters and one terminating zero; false when the text
  // was longer than the field holds and was cut.
  bool SetSuperpositionLength(std::u16string_view text) {
    return StoreWideField(mutable_ + SettingsOffset::SuperpositionLength, text);
  }
  bool SetAutoOutputName(std::u16string_view text) {
    return StoreWideField(mutable_ + SettingsOffset::AutoOutputName, text);
  }
  bool SetCoefficientX(std::string_view text) {
    // At most six characters fit: "0.97" takes five of the seven bytes with its zero, while
    // "1.00000" loses its last digit and gives false. Whether the text is a valid coefficient is
    // not checked here.
    return StoreNarrowField(mutable_ + SettingsOffset::CoefficientX, text);
  }
  bool SetCoefficientY(std::string_view text) {
    return StoreNarrowField(mutable_ + SettingsOffset::CoefficientY, text);
  }

  // k in 0..6.
  PenLayerView Layer(std::size_t k) const {
    // Hides the base's Layer so that a writable view leads to a writable layer. The result points
    // into the same record, so its setters change the record directly.
    return PenLayerView(mutable_ + SettingsOffset::Layer(k));
  }

 private:
  BYTE* mutable_;
};

#undef LQ_SETTINGS_U32_SETTER
#undef LQ_SETTINGS_I32_SETTER
#undef LQ_SETTINGS_I16_SETTER

// An owned copy of a record, for keeping a record beyond the driver core's buffer.
class SettingsRecord {
 public:
  // A new record is all zero bytes. Its Size, Signature and Version are therefore 0 and not the
  // constants above until they are set.
  SettingsRecord() = default;
  // Copies kSettingsRecordSize bytes from a buffer of any alignment.
  static SettingsRecord CopyFrom(const void* bytes);

  // The view points into this object, so it must not be used after the object is gone. A const
  // record offers only the reading view.
  SettingsView view() { return SettingsView(bytes_.data()); }
  ConstSettingsView view() const { return ConstSettingsView(bytes_.data()); }
  BYTE* data() { return bytes_.data(); }
  const BYTE* data() const { return bytes_.data(); }
  static constexpr std::size_t size() { return kSettingsRecordSize; }
  // No length is passed, so the caller must make sure that size() bytes fit at the target.
  void CopyTo(void* bytes) const;

  // Compares the raw bytes, including the reserved ones and whatever stands behind a text's
  // terminator. Two records whose accessors give equal values can thus still be unequal, for
  // instance when a longer name was overwritten by a shorter one.
  bool operator==(const SettingsRecord&) const = default;

 private:
  std::array<BYTE, kSettingsRecordSize> bytes_{};
};

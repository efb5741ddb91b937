/*
 * Pins the stored byte format of the settings record against tables written out by hand, so a
 * change of the layout code can't pass unnoticed. The fixture tests fill a record with defaults
 * through a test printer and compare each field's offset, width and text. The layout test needs no
 * record and walks the field list for overlaps and gaps. The view and record tests work on raw
 * bytes to show byte order, termination, cutting and copying.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/devmode.h"
#include "settings/settings_devmode.h"
#include "settings/settings_fields.h"
#include "settings_prefix.h"

namespace {

struct StoredField {
  const char* name;
  std::size_t offset;
  std::size_t width;
  const char* defaultValue;  // as FormatSettingsField shows it, for MODEL-00(USB) monochrome
};

// The stored format as documents carry it; an independent copy of the layout.
constexpr StoredField kStoredLayout[] = {
    {"Size", 0, 4, "1532"},
    {"Signature", 4, 4, "1280397380"},  // 0x4C515044
    {"Version", 8, 4, "65536"},
    {"ModelIndex", 12, 4, "0"},
    {"OsMajorVersion", 16, 4, "5"},
    {"ColorMode", 20, 4, "1"},
    {"VectOrderEnabled", 24, 4, "0"},
    {"VectFirst", 364, 4, "0"},
    {"InnerFirst", 368, 4, "0"},
    {"PathOptimize", 372, 4, "0"},
    {"EndToEnd", 376, 4, "0"},
    {"CenterToCenter", 380, 4, "0"},
    {"SuperpositionEnabled", 384, 4, "0"},
    {"SuperpositionLength", 388, 520, "0"},
    {"LaserTimingEnabled", 908, 4, "0"},
    {"LaserOnDelay", 912, 4, "0"},
    {"LaserOffDelay", 916, 4, "0"},
    {"GradeLevel", 920, 2, "2"},
    {"GradeGradient", 922, 2, "32"},
    {"GradeTopDepth", 924, 2, "20"},
    {"UnionObjects", 928, 4, "0"},
    {"Unidirectional", 932, 4, "0"},
    {"TopToBottom", 936, 4, "1"},
    {"RastExtension", 940, 2, "0"},
    {"RastOffset", 942, 2, "0"},
    {"Negative", 944, 4, "0"},
    {"Mirror", 948, 4, "0"},
    {"CoefficientX", 952, 7, "1.00"},
    {"CoefficientY", 959, 7, "1.00"},
    {"CoefficientDefault", 968, 4, "1"},
    {"RotaryEnabled", 972, 4, "0"},
    {"RollEnabled", 976, 4, "0"},
    {"RollAuto", 980, 4, "1"},
    {"RollLength", 984, 4, "0"},
    {"HomeAfterWork", 988, 4, "0"},
    {"ZTracking", 992, 4, "1"},
    {"AutoOutput", 996, 4, "0"},
    {"AutoOutputName", 1000, 520, ""},
    {"StampOutput", 1520, 4, "0"},
    {"StampStrength", 1524, 4, "0"},
    {"Locating", 1528, 4, "0"},
};

// One text per layer field, in the order of kPenLayerFieldNames. The first two entries are never
// compared, since the test replaces them with values that depend on the layer.
constexpr const char* kLayerDefaults[] = {"k",   "AUTO", "100", "3",   "60", "800",
                                          "100", "60",   "2",   "100", "40", "2"};

class StoredLayoutTest : public SettingsPrefixTest {
 protected:
  // The printer has to be added before it is opened. The device mode is zero apart from the
  // colour, which is where the ColorMode of 1 in the table comes from.
  SettingsRecord Defaults() {
    AddPrinter(u"MODEL-00(USB)");
    DEVMODEW devmode{};
    devmode.dmColor = DMCOLOR_MONOCHROME;
    SettingsRecord record;
    FillDefaultSettings(OpenPrinter(u"MODEL-00(USB)"), record.data(), &devmode);
    return record;
  }
};

TEST_F(StoredLayoutTest, EveryFieldHasItsOffsetWidthAndDefault) {
  SettingsRecord record = Defaults();
  for (const StoredField& expected : kStoredLayout) {
    SCOPED_TRACE(expected.name);
    const SettingsField* field = FindSettingsField(expected.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->offset, expected.offset);
    EXPECT_EQ(FieldWidth(field->kind), expected.width);
    EXPECT_EQ(FormatSettingsField(record.view(), *field), expected.defaultValue);
  }
}

TEST_F(StoredLayoutTest, EveryLayerFieldHasItsOffsetAndDefault) {
  SettingsRecord record = Defaults();
  for (std::size_t k = 0; k < kPenLayerCount; ++k) {
    for (std::size_t f = 0; f < kPenLayerFieldCount; ++f) {
      std::string name = "Layer" + std::to_string(k) + "." + std::string(kPenLayerFieldNames[f]);
      SCOPED_TRACE(name);
      const SettingsField* field = FindSettingsField(name);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->offset, 28 + 48 * k + 4 * f);
      EXPECT_EQ(FieldWidth(field->kind), 4u);
      std::string expected = kLayerDefaults[f];
      if (f == 0) expected = std::to_string(k);
      if (f == 1) expected = k == 0 ? "0" : "3";  // layer 0 AUTO on model 0, others VECT
      EXPECT_EQ(FormatSettingsField(record.view(), *field), expected);
    }
  }
}

// The fields tile the record: no overlaps, and the only gaps are the two reserved fields.
TEST(SettingsLayout, FieldsTileTheRecordExceptTheReservedBytes) {
  std::vector<const SettingsField*> fields;
  for (const SettingsField& field : SettingsFields()) fields.push_back(&field);
  std::sort(fields.begin(), fields.end(),
            [](const SettingsField* a, const SettingsField* b) { return a->offset < b->offset; });
  std::vector<std::size_t> gaps;
  std::size_t end = 0;
  for (const SettingsField* field : fields) {
    ASSERT_GE(field->offset, end) << field->name;
    // A gap is noted by its first byte: GradeTopDepth ends at 924 + 2 = 926, but the next field
    // starts at 928.
    if (field->offset > end) gaps.push_back(end);
    end = field->offset + FieldWidth(field->kind);
  }
  EXPECT_EQ(end, kSettingsRecordSize);
  EXPECT_EQ(gaps, (std::vector<std::size_t>{926, 966}));
}

TEST(SettingsView, WorksOnUnalignedBytesInLittleEndianOrder) {
  // The spare byte lets the view start one byte in, so its 4-byte fields lie off their natural
  // alignment.
  std::vector<BYTE> buffer(kSettingsRecordSize + 1, 0);
  SettingsView record(buffer.data() + 1);
  record.SetSignature(kSettingsSignature);
  record.SetRastOffset(-80);
  record.Layer(6).SetGStep(0x01020304);
  // The signature 0x4C515044 puts its lowest byte, 0x44, at offset 4 and its highest, 0x4C, at
  // offset 7. The value -80 is 0xFFB0 in 16 bits, so B0 comes before FF.
  EXPECT_EQ(buffer[1 + 4], 0x44);
  EXPECT_EQ(buffer[1 + 7], 0x4C);
  EXPECT_EQ(buffer[1 + 942], 0xB0);
  EXPECT_EQ(buffer[1 + 943], 0xFF);
  EXPECT_EQ(buffer[1 + 28 + 48 * 6 + 44], 0x04);
  EXPECT_EQ(record.RastOffset(), -80);
  EXPECT_EQ(record.Layer(6).GStep(), 0x01020304);
}

TEST(SettingsView, TextSettersWriteCharactersAndOneTerminatorOnly) {
  SettingsRecord record;
  // The filler shows which bytes a setter touches: whatever it leaves alone still reads 0xEE.
  std::memset(record.data(), 0xEE, kSettingsRecordSize);
  SettingsView view = record.view();
  EXPECT_TRUE(view.SetSuperpositionLength(u"0.5"));
  EXPECT_TRUE(view.SetCoefficientX("1.00"));
  const BYTE* p = record.data();
  // Three characters take bytes 388 to 393 and the terminator 394 and 395, so byte 396 keeps the
  // filler. A setter that cleared the rest of the field would fail here.
  EXPECT_EQ(p[388 + 6], 0);
  EXPECT_EQ(p[388 + 7], 0);
  EXPECT_EQ(p[388 + 8], 0xEE);
  EXPECT_EQ(p[952 + 4], 0);
  EXPECT_EQ(p[952 + 5], 0xEE);
  EXPECT_EQ(view.SuperpositionLength(), u"0.5");
  EXPECT_EQ(view.CoefficientX(), "1.00");
}

TEST(SettingsView, TextsAreCutToTheirFieldAndReadWithinIt) {
  SettingsRecord record;
  SettingsView view = record.view();
  std::u16string longName(300, u'n');
  // The setter returns false for a text that is too long but still stores the part that fits,
  // unlike SetSettingsField, which then writes nothing.
  EXPECT_FALSE(view.SetAutoOutputName(longName));
  EXPECT_EQ(view.AutoOutputName().length, 259u);
  EXPECT_FALSE(view.SetCoefficientY("1.00000"));
  EXPECT_EQ(view.CoefficientY(), "1.0000");

  // Stored texts without a terminator are read up to the field's end and no further.
  std::memset(record.data() + SettingsOffset::CoefficientX, '9', 14);
  // The 14 bytes cover both coefficient fields, so no terminator stops the read; it ends after six
  // characters because the seventh byte is kept for the terminator.
  EXPECT_EQ(view.CoefficientX(), "999999");
  for (std::size_t i = 0; i < kWideTextChars; ++i) {
    StoreU16(record.data() + SettingsOffset::SuperpositionLength + 2 * i, u'7');
  }
  EXPECT_EQ(view.SuperpositionLength().length, 259u);
}

TEST(SettingsRecord, CopiesAreIndependentOfTheirSource) {
  std::vector<BYTE> buffer(kSettingsRecordSize, 0);
  SettingsView(buffer.data()).SetStampStrength(7);
  SettingsRecord copy = SettingsRecord::CopyFrom(buffer.data());
  // Changing the source after the copy shows that the copy has bytes of its own; CopyTo then puts
  // its 7 over the 2.
  SettingsView(buffer.data()).SetStampStrength(2);
  EXPECT_EQ(copy.view().StampStrength(), 7);
  copy.CopyTo(buffer.data());
  EXPECT_EQ(ConstSettingsView(buffer.data()).StampStrength(), 7);
}

}  // namespace

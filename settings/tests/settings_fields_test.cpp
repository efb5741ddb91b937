/*
 * Exercises access to a settings record by field name and by text. FindSettingsField turns a name
 * into a descriptor, which then goes to the functions that check, set, format and describe a
 * field. The limits of some fields depend on the model index stored in the record, so the tests
 * first build a small record for the wanted model. A refused text must leave the record equal to a
 * copy taken beforehand, and an accepted one must read back.
 */
#include "settings/settings_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "settings/settings_record.h"

namespace {

// A record of defaults as far as these tests look, with the given model.
SettingsRecord RecordOfModel(std::int32_t model) {
  SettingsRecord record;
  SettingsView view = record.view();
  view.SetSize(kSettingsRecordSize);
  view.SetSignature(kSettingsSignature);
  // The model index is read-only to SetSettingsField, so it goes in through the view, which also
  // takes indexes such as 32 and -1 that the limit checks then reject.
  view.SetModelIndex(model);
  view.SetCoefficientX("1.00");
  view.Layer(0).SetVPower(100);
  return record;
}

TEST(SettingsFields, AreFoundByTheirExactName) {
  const SettingsField* field = FindSettingsField("Layer0.VPower");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->offset, 28u + 8u);
  ASSERT_NE(FindSettingsField("Layer6.GStep"), nullptr);
  // One layer takes 48 bytes, so Layer6 starts at 28 + 288 = 316, and its last field, GStep, lies
  // 44 bytes further on at 360.
  EXPECT_EQ(FindSettingsField("Layer6.GStep")->offset, 28u + 48u * 6 + 44u);
  for (const char* name :
       {"layer0.vpower", "Layer7.VPower", "VPower", "Layer0.VPower ", "", "Reserved926", "Sizes"}) {
    EXPECT_EQ(FindSettingsField(name), nullptr) << name;
  }
}

TEST(SettingsFields, HeaderAndDerivedFieldsAreReadOnly) {
  for (const SettingsField& field : SettingsFields()) {
    // The comparison works both ways over the whole field list, so a new read-only field fails
    // here until it is named, and so does one of these six that becomes writable.
    bool expected = field.name == "Size" || field.name == "Signature" || field.name == "Version" ||
                    field.name == "ModelIndex" || field.name == "OsMajorVersion" ||
                    field.name == "ColorMode";
    EXPECT_EQ(field.readOnly, expected) << field.name;
  }
  SettingsRecord record = RecordOfModel(0);
  SettingsRecord before = record;
  EXPECT_EQ(SetSettingsField(record.view(), *FindSettingsField("ModelIndex"), "5"),
            FieldError::ReadOnly);
  EXPECT_EQ(record, before);
}

// One attempt to set a field: the text is tried on a record that holds this model index, and both
// the check and the set must answer with this error.
struct SetCase {
  const char* field;
  std::int32_t model;
  const char* text;
  FieldError error;
};

// Many rows sit on either side of a limit, such as 24 and 23 for VMin. VMax shows that the model
// counts: 2400 passes on model 27 and fails on model 14. Model 32 is unknown to VPower, yet Mode
// accepts 4 there because its range needs no model. CoefficientY has room for six characters, so
// 1.0000 fits but is malformed, while 1.00000 is already too long. Accepted texts must be spelled
// as FormatSettingsField gives them, which keeps mode words such as AUTO out of the accepted rows.
constexpr SetCase kSets[] = {
    {"Layer0.VPower", 0, "100", FieldError::None},
    {"Layer0.VPower", 0, "1", FieldError::None},
    {"Layer0.VPower", 0, "101", FieldError::OutOfRange},
    {"Layer0.VPower", 0, "0", FieldError::OutOfRange},
    {"Layer0.VPower", 0, "abc", FieldError::NotANumber},
    {"Layer0.VPower", 0, "", FieldError::NotANumber},
    {"Layer0.VPower", 0, " 5", FieldError::NotANumber},
    {"Layer0.VPower", 0, "5x", FieldError::NotANumber},
    {"Layer0.VPower", 0, "99999999999999999999", FieldError::NotANumber},
    {"Layer3.VMin", 0, "24", FieldError::None},
    {"Layer3.VMin", 0, "23", FieldError::OutOfRange},
    {"Layer3.VMin", 0, "144", FieldError::None},
    {"Layer0.VMax", 27, "2400", FieldError::None},
    {"Layer0.VMax", 14, "2400", FieldError::OutOfRange},
    {"Layer0.VMax", 0, "3800", FieldError::None},
    {"Layer0.RSpeed", 1, "120", FieldError::None},
    {"Layer0.RSpeed", 3, "120", FieldError::OutOfRange},
    {"Layer0.GSpeed", 3, "81", FieldError::OutOfRange},
    {"Layer0.RStep", 0, "40", FieldError::None},
    {"Layer0.RStep", 0, "41", FieldError::OutOfRange},
    {"Layer0.VQuality", 0, "6", FieldError::None},
    {"Layer0.VQuality", 0, "7", FieldError::OutOfRange},
    {"Layer0.VPower", 32, "50", FieldError::UnknownModel},
    {"Layer0.VPower", -1, "50", FieldError::UnknownModel},
    {"Layer2.Mode", 32, "4", FieldError::None},
    {"Layer2.Mode", 0, "5", FieldError::OutOfRange},
    {"Layer2.Mode", 0, "GRAD", FieldError::NotANumber},
    {"Layer2.Mode", 0, "GRADES", FieldError::NotANumber},
    {"VectFirst", 0, "AUTO", FieldError::NotANumber},
    {"Layer2.Order", 0, "-1", FieldError::OutOfRange},
    {"VectFirst", 0, "1", FieldError::None},
    {"VectFirst", 0, "2", FieldError::OutOfRange},
    {"LaserOnDelay", 0, "50", FieldError::None},
    {"LaserOnDelay", 0, "49", FieldError::OutOfRange},
    {"LaserOffDelay", 0, "1001", FieldError::OutOfRange},
    {"GradeLevel", 0, "4", FieldError::None},
    {"GradeLevel", 0, "1", FieldError::OutOfRange},
    {"GradeGradient", 0, "120", FieldError::None},
    {"GradeGradient", 0, "40000", FieldError::OutOfRange},
    {"GradeTopDepth", 0, "101", FieldError::OutOfRange},
    {"RastExtension", 0, "40", FieldError::None},
    {"RastOffset", 0, "-80", FieldError::None},
    {"RastOffset", 0, "-81", FieldError::OutOfRange},
    {"StampStrength", 0, "9", FieldError::None},
    {"StampStrength", 0, "10", FieldError::OutOfRange},
    {"Locating", 0, "5", FieldError::None},
    {"Locating", 0, "6", FieldError::OutOfRange},
    {"RollLength", 0, "100000", FieldError::None},
    {"RollLength", 0, "-1", FieldError::OutOfRange},
    {"CoefficientX", 0, "1.03", FieldError::None},
    {"CoefficientX", 0, "0.97", FieldError::None},
    {"CoefficientX", 0, "1.0", FieldError::None},
    {"CoefficientX", 0, "1.04", FieldError::OutOfRange},
    {"CoefficientY", 0, "0.5", FieldError::OutOfRange},
    {"CoefficientY", 0, "1.005", FieldError::BadCoefficient},
    {"CoefficientY", 0, "1.", FieldError::BadCoefficient},
    {"CoefficientY", 0, "abc", FieldError::BadCoefficient},
    {"CoefficientY", 0, "1.0000", FieldError::BadCoefficient},
    {"CoefficientY", 0, "1.00000", FieldError::TooLong},
    {"AutoOutputName", 0, "NAME.TXT", FieldError::None},
    {"AutoOutputName", 0, "a~1(x).l_q", FieldError::None},
    {"AutoOutputName", 0, "A~1(X).L_Q", FieldError::None},
    {"AutoOutputName", 0, "COM0.LQ", FieldError::None},
    {"AutoOutputName", 0, "CONSOLE", FieldError::None},
    {"AutoOutputName", 0, "A.", FieldError::BadFileName},
    {"AutoOutputName", 0, "CON", FieldError::BadFileName},
    {"AutoOutputName", 0, "con.LQ", FieldError::BadFileName},
    {"AutoOutputName", 0, "Lpt9.TXT", FieldError::BadFileName},
    {"AutoOutputName", 0, "NUL", FieldError::BadFileName},
    {"AutoOutputName", 0, " .LQ", FieldError::BadFileName},
    {"AutoOutputName", 0, "\xc3\xa9.LQ", FieldError::BadFileName},
    {"AutoOutputName", 0, "A B.LQ", FieldError::BadFileName},
    {"AutoOutputName", 0, "A*.LQ", FieldError::BadFileName},
    {"AutoOutputName", 0, "ABCDEFGH.B.C", FieldError::None},
    {"AutoOutputName", 0, "", FieldError::None},
    {"AutoOutputName", 0, "ABCDEFGHI", FieldError::BadFileName},
    {"AutoOutputName", 0, ".TXT", FieldError::BadFileName},
    {"AutoOutputName", 0, "A.TEXT", FieldError::BadFileName},
    {"SuperpositionLength", 0, "0.5", FieldError::None},
};

TEST(SettingsFields, SetChecksTheTextAgainstTheModelsLimits) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE(testing::Message() << c.field << " = \"" << c.text << "\" on model " << c.model);
    const SettingsField* field = FindSettingsField(c.field);
    ASSERT_NE(field, nullptr);
    SettingsRecord record = RecordOfModel(c.model);
    SettingsRecord before = record;
    // The check has to foretell the result of the set below without changing the record, so the
    // record is compared once before the set and again after a refusal.
    EXPECT_EQ(CheckSettingsField(record.view(), *field, c.text), c.error);
    EXPECT_EQ(record, before);
    FieldError error = SetSettingsField(record.view(), *field, c.text);
    EXPECT_EQ(error, c.error) << FieldErrorText(error);
    if (c.error == FieldError::None) {
      // The stored value has to come back as the very text that went in, so 1.0 stays 1.0 and
      // a~1(x).l_q keeps its small letters.
      EXPECT_EQ(FormatSettingsField(record.view(), *field), c.text);
    } else {
      EXPECT_EQ(record, before) << "an error must not write";
    }
  }
}

TEST(SettingsFields, UnicodeTextsRoundTripAndAreLimitedTo259Characters) {
  SettingsRecord record = RecordOfModel(0);
  const SettingsField& length = *FindSettingsField("SuperpositionLength");
  // The text arrives as UTF-8 and is stored as UTF-16: the ten bytes here become six characters,
  // and formatting turns them back.
  EXPECT_EQ(SetSettingsField(record.view(), length, "0,5 毫米"), FieldError::None);
  EXPECT_EQ(record.view().SuperpositionLength(), u"0,5 毫米");
  EXPECT_EQ(FormatSettingsField(record.view(), length), "0,5 毫米");

  // The field is 520 bytes wide, which is 260 UTF-16 units; one is kept for the terminator, so 259
  // characters just fit.
  EXPECT_EQ(SetSettingsField(record.view(), length, std::string(259, '1')), FieldError::None);
  SettingsRecord before = record;
  // The longer text is made of another digit, so even a cut-off write would show up against the
  // stored ones.
  EXPECT_EQ(SetSettingsField(record.view(), length, std::string(260, '2')), FieldError::TooLong);
  EXPECT_EQ(record, before);
}

TEST(SettingsFields, ModesAreSetByTheirNamesOnTheSettingsPageInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {{"AUTO", "0"}, {"rast", "1"}, {"Grade", "2"},
                                                       {"VECT", "3"}, {"skip", "4"}, {"2", "2"}};
  for (const auto& [text, number] : cases) {
    SettingsRecord record = RecordOfModel(0);
    const SettingsField& field = *FindSettingsField("Layer6.Mode");
    ASSERT_EQ(SetSettingsField(record.view(), field, text), FieldError::None) << text;
    // A mode word is only another way to write the number: the record keeps the number, so GRADE
    // reads back as 2, just as the text 2 does.
    EXPECT_EQ(FormatSettingsField(record.view(), field), number) << text;
  }
  EXPECT_EQ(FieldLimitText(*FindSettingsField("Layer0.Mode"), 0),
            "0..4 or AUTO, RAST, GRADE, VECT, SKIP");
}

TEST(SettingsFields, LimitTextsNameTheModelsLimits) {
  EXPECT_EQ(FieldLimitText(*FindSettingsField("Layer0.VMax"), 27), "1..2400");
  EXPECT_EQ(FieldLimitText(*FindSettingsField("Layer0.VMax"), 0), "1..3800");
  EXPECT_EQ(FieldLimitText(*FindSettingsField("Layer0.VMax"), 40), "unknown model");
  EXPECT_EQ(FieldLimitText(*FindSettingsField("RastOffset"), 0), "-80..80");
  // The answer speaks of numbers only: this text field still refuses more than 259 characters.
  EXPECT_EQ(FieldLimitText(*FindSettingsField("SuperpositionLength"), 0), "no limit");
  EXPECT_EQ(FieldLimitText(*FindSettingsField("Size"), 0), "no limit");
  // A coefficient has no numeric limits to report, although the check refuses 1.04 as out of
  // range.
  EXPECT_FALSE(FieldLimits(*FindSettingsField("CoefficientX"), 0).has_value());
}

TEST(SettingsFields, ErrorsHaveTextsForTheUser) {
  // The list is written out by hand, so a new error is covered only once it is added here.
  for (FieldError error : {FieldError::ReadOnly, FieldError::NotANumber, FieldError::OutOfRange,
                           FieldError::UnknownModel, FieldError::TooLong,
                           FieldError::BadCoefficient, FieldError::BadFileName}) {
    EXPECT_FALSE(FieldErrorText(error).empty());
    EXPECT_NE(FieldErrorText(error), FieldErrorText(FieldError::None));
  }
}

}  // namespace

// The checks a stored record passes before a print: the bytes, then the values.
#include "settings/record_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devmode.h"
#include "settings/byte_order.h"
#include "settings/model_table.h"
#include "settings/settings_devmode.h"
#include "settings_prefix.h"

namespace {

// Builds a zeroed record of the given length with only the header fields that fit into it. The
// size field is set apart from the real length so that the two can disagree.
std::vector<BYTE> Stored(std::size_t bytes, DWORD size, DWORD signature = kSettingsSignature) {
  std::vector<BYTE> stored(bytes, 0);
  if (bytes >= 4) StoreU32(stored.data() + SettingsOffset::Size, size);
  if (bytes >= 8) StoreU32(stored.data() + SettingsOffset::Signature, signature);
  return stored;
}

TEST(StoredRecordDamageTest, RefusesWhatTheDriverCoreCouldNotHaveWritten) {
  // Twelve bytes are the least a record can have: 11 are refused by length alone, 12 with a
  // matching size field pass. The size field may be smaller than what is stored, as with 1532 in
  // 2000 bytes, but not larger, as with 1532 in 1000, and not below 12.
  const struct {
    std::vector<BYTE> stored;
    std::optional<std::string> damage;
  } cases[] = {
      {Stored(11, 1532), "it holds only 11 bytes"},
      {Stored(0, 0), "it holds only 0 bytes"},
      {Stored(1532, 1532, 0x12345678), "its signature is not this driver's"},
      {Stored(1000, 1532), "its size field says 1532 bytes but 1000 are stored"},
      {Stored(12, 11), "its size field says 11 bytes but 12 are stored"},
      {Stored(1532, 1532), std::nullopt},
      {Stored(1000, 1000), std::nullopt},  // an older, shorter record: completed by defaults
      {Stored(2000, 1532), std::nullopt},
      {Stored(12, 12), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredRecordDamage(c.stored), c.damage) << c.stored.size();
  }
}

class RecordChecksTest : public SettingsPrefixTest {
 protected:
  // Builds the defaults the way the driver does, through a printer registered under the first name
  // of the model's row. The model must be a valid index into kModelTable.
  SettingsRecord Defaults(std::int32_t model, SHORT color) {
    const std::u16string name(kModelTable[static_cast<std::size_t>(model)].names[0]);
    AddPrinter(name);
    DEVMODEW devmode{};
    devmode.dmColor = color;
    SettingsRecord record;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a record.
    EXPECT_EQ(FillDefaultSettings(OpenPrinter(name), record.data(), &devmode), 1532u);
    return record;
  }
  static std::string Unusable(const SettingsRecord& record) {
    const std::optional<UnusableField> found = FindUnusableField(record.view());
    // The empty string stands for a record with no unusable field, which lets the tables below
    // compare plain text.
    return found ? std::string(found->field->name) : "";
  }
};

TEST_F(RecordChecksTest, EveryModelsDefaultsAreUsable) {
  // Runs over the table's own size, so a model added later is covered without a change here.
  // Defaults outside the permitted ranges would make a fresh printer refuse its own record.
  for (std::int32_t model = 0; model < static_cast<std::int32_t>(kModelTable.size()); ++model) {
    for (SHORT color : {DMCOLOR_MONOCHROME, DMCOLOR_COLOR}) {
      EXPECT_EQ(Unusable(Defaults(model, color)), "") << "model " << model << " colour " << color;
    }
  }
}

TEST_F(RecordChecksTest, NamesTheFirstFieldThePageCouldNotHaveWritten) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. The view is passed
    // by value but changes the record it was made from.
    void (*change)(SettingsView);
    const char* unusable;
  } cases[] = {
      {"strength beyond 32 bits of growth", [](SettingsView r) { r.SetStampStrength(1500000000); },
       "StampStrength"},
      {"strength of minutes", [](SettingsView r) { r.SetStampStrength(20000); }, "StampStrength"},
      {"negative strength", [](SettingsView r) { r.SetStampStrength(-1); }, "StampStrength"},
      {"no model row", [](SettingsView r) { r.SetModelIndex(32); }, "ModelIndex"},
      {"raster step 0", [](SettingsView r) { r.Layer(0).SetRStep(0); }, "Layer0.RStep"},
      {"speed above the model's", [](SettingsView r) { r.Layer(3).SetVMax(3801); }, "Layer3.VMax"},
      {"a flag of 2", [](SettingsView r) { r.SetNegative(2); }, "Negative"},
      {"coefficient outside 0.97..1.03", [](SettingsView r) { r.SetCoefficientY("1.5"); },
       "CoefficientY"},
      {"coefficient in hexadecimal", [](SettingsView r) { r.SetCoefficientX("0x1"); },
       "CoefficientX"},
      {"grade level 5", [](SettingsView r) { r.SetGradeLevel(5); }, "GradeLevel"},
      {"laser delay with timing on",
       [](SettingsView r) {
         // The delay is judged only while laser timing is on. 1001 is refused here, whereas the
         // next case sets an off delay of 20 with timing off and passes.
         r.SetLaserTimingEnabled(1);
         r.SetLaserOnDelay(1001);
       },
       "LaserOnDelay"},
      {"laser delay with timing off", [](SettingsView r) { r.SetLaserOffDelay(20); }, ""},
      {"a long name with automatic output",
       [](SettingsView r) {
         // The name matters only with automatic output on; the same long name passes in the next
         // case, where the switch is not set.
         r.SetAutoOutput(1);
         r.SetAutoOutputName(u"LONGERTHAN8.LQ");
       },
       "AutoOutputName"},
      {"a long name without automatic output",
       [](SettingsView r) { r.SetAutoOutputName(u"LONGERTHAN8.LQ"); }, ""},
      {"the first of two in the record's order",
       [](SettingsView r) {
         // Locating is changed first, yet VectFirst is reported: the search follows the order of
         // the fields in the record, not the order of the changes.
         r.SetLocating(9);
         r.SetVectFirst(7);
       },
       "VectFirst"},
  };
  for (const auto& c : cases) {
    // Each case starts from new defaults, so the reported field can only come from its own change.
    // Model 0 sets the limits, which is why 3801 is just too fast: its upper limit is 3800.
    SettingsRecord record = Defaults(0, DMCOLOR_MONOCHROME);
    c.change(record.view());
    EXPECT_EQ(Unusable(record), c.unusable) << c.name;
  }
}

TEST_F(RecordChecksTest, TheSentenceGivesTheValueAndWhatIsAllowed) {
  SettingsRecord record = Defaults(0, DMCOLOR_MONOCHROME);
  // The value still fits into a signed 32-bit field, so it is stored unchanged and the sentence
  // must quote it in full.
  record.view().SetStampStrength(1500000000);
  const std::optional<UnusableField> found = FindUnusableField(record.view());
  // Fatal, since the next check dereferences the result.
  ASSERT_TRUE(found);
  EXPECT_EQ(DescribeUnusableField(record.view(), *found),
            "StampStrength is \"1500000000\" (value out of range; allowed: 0..9)");
}

}  // namespace

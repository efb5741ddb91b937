// What the page and its dialogs make of typed text.
#include "ui/typed_values.h"

#include <gtest/gtest.h>

#include "lqusbui_strings.h"
#include "settings/settings_fields.h"

namespace {

TEST(TypedValues, UnsignedNumbers) {
  struct Case {
    std::u16string_view text;
    // An empty value means the text is no number, which keeps it apart from a typed 0.
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {u"150", 150u},
      {u" 42 ", 42u},
      {u"0", 0u},
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"abc", std::nullopt},
      {u"12a", std::nullopt},
      {u"-5", std::nullopt},
      {u"1.5", std::nullopt},
      {u"4294967295", 4294967295u},
      // Too long for any field: still a number, at the largest value.
      {u"99999999999999999999", 4294967295u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseUnsigned(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(TypedValues, CoefficientWhenLeavingItsField) {
  // A value slightly out of range goes to the nearer limit: 1.5 becomes 1.03 and 0.5 becomes 0.97.
  // Text in a form the field does not take, such as 2, .99 or nothing, falls back to 1.00.
  // Accepted text keeps its own form, so 1.0 is not rewritten as 1.00.
  struct Case {
    std::string_view typed;
    std::string_view kept;
  };
  const Case cases[] = {
      {"1.5", "1.03"},  {"0.5", "0.97"},  {"2", "1.00"},     {"1.0", "1.0"},
      {"0.98", "0.98"}, {"", "1.00"},     {".99", "1.00"},   {"1.03", "1.03"},
      {"0.97", "0.97"}, {"1abc", "1.00"}, {"1.005", "1.00"}, {"1", "1"},
  };
  for (const Case& c : cases) {
    const std::string kept = CoefficientAfterLeaving(c.typed);
    EXPECT_EQ(kept, c.kept) << c.typed;
    // Whatever the page keeps, a print takes.
    SettingsRecord record;
    EXPECT_EQ(CheckSettingsField(record.view(), *FindSettingsField("CoefficientX"), kept),
              FieldError::None)
        << kept;
  }
  // Compared as numbers and not as text, so a different count of decimals is no change.
  EXPECT_FALSE(CoefficientsDiffer("1.0", "1.00"));
  EXPECT_TRUE(CoefficientsDiffer("1.0", "1.01"));
}

TEST(TypedValues, SuperpositionInFineSteps) {
  struct Case {
    std::u16string_view length;
    std::int32_t model;
    std::int32_t dpi;
    bool accepted;
  };
  // The smallest accepted length depends on model and resolution: 0.02 is refused for model 0 at
  // 1000 dpi, yet 0.01 passes for model 14. Models 32 and -1 are refused with a length of 1, which
  // is ample elsewhere, so the model decides. For 1e300 the count must still come out positive.
  const Case cases[] = {
      {u"0.03", 0, 1000, true},   {u"0.02", 0, 1000, false}, {u"0.01", 14, 1000, true},
      {u"0.005", 4, 4000, false}, {u"0.03", 4, 1000, true},  {u"0.007", 4, 4000, true},
      {u"-1", 0, 1000, false},    {u"abc", 0, 1000, false},  {u"1", 32, 1000, false},
      {u"1", -1, 1000, false},    {u"1e300", 0, 1000, true},
  };
  for (const Case& c : cases) {
    // Zero or less means refused, whether for the length, the text or the model.
    EXPECT_EQ(SuperpositionSteps(c.length, c.model, c.dpi) > 0, c.accepted)
        << std::string(c.length.begin(), c.length.end()) << " model " << c.model;
  }
  EXPECT_EQ(SuperpositionSteps(u"0.01", 14, 1000), 3);
}

TEST(TypedValues, LaserDelays) {
  struct Case {
    std::u16string_view text;
    // The string to show the user; 0 means the delay was accepted.
    UINT message;
    std::int32_t delay;
  };
  // The upper limit is exactly 1000. A number too long for 32 bits is still a number, so it is out
  // of range and not invalid.
  const Case cases[] = {
      {u"100", 0, 100},
      {u"1000", 0, 1000},
      {u"50", 0, 50},
      {u"1001", IDS_LASER_TIME_OUT_OF_RANGE, -1},
      {u"20", IDS_LASER_TIME_OUT_OF_RANGE, -1},
      {u"99999999999", IDS_LASER_TIME_OUT_OF_RANGE, -1},
      {u"abc", IDS_LASER_TIME_INVALID, -1},
      {u"", IDS_LASER_TIME_INVALID, -1},
  };
  for (const Case& c : cases) {
    // Primed with -1, which has to remain when the text is refused.
    std::int32_t delay = -1;
    EXPECT_EQ(CheckLaserDelay(c.text, delay), c.message);
    EXPECT_EQ(delay, c.delay);
  }
}

TEST(TypedValues, RotaryNumbersAndCircumference) {
  struct Case {
    std::string_view text;
    bool unsignedOk;
    bool signedOk;
  };
  // The empty text passes only where no sign is allowed. A digit must follow the point, so .5
  // passes and 12. does not.
  const Case cases[] = {
      {"12.5", true, true}, {"40", true, true},   {"", true, false},       {"12.", false, false},
      {"-5", false, true},  {"-", false, false},  {"1.2.3", false, false}, {".5", true, true},
      {"a", false, false},  {"-.5", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRotaryNumber(c.text, false), c.unsignedOk) << c.text;
    EXPECT_EQ(IsRotaryNumber(c.text, true), c.signedOk) << c.text;
  }
  // Pi times the typed value, rounded to two decimals: 40 gives 125.66, and -5 gives -15.708,
  // shown as -15.71.
  EXPECT_EQ(RotaryCircumferenceText("40"), "125.66");
  EXPECT_EQ(RotaryCircumferenceText("-5"), "-15.71");
  EXPECT_EQ(RotaryCircumferenceText("0.00"), "0.00");
}

TEST(TypedValues, SpinPositionsInMillimetres) {
  // One unit is 0.025, which is why three decimals are shown: 32 units make 0.800 and -80 make
  // -2.000.
  EXPECT_EQ(QuarterHundredthsText(32), u"0.800");
  EXPECT_EQ(QuarterHundredthsText(-80), u"-2.000");
  EXPECT_EQ(QuarterHundredthsText(120), u"3.000");
  EXPECT_EQ(QuarterHundredthsText(0), u"0.000");
}

}  // namespace

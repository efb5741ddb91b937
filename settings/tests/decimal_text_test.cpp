/*
 * Checks two readers of decimal text. DecimalPrefixValue skips leading blanks, takes the longest
 * number it finds and gives 0.0 when there is none, while ParseDecimal accepts a text only if all
 * of it is a number.
 */
#include "settings/decimal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Overflow counts as no number, so "1e999" gives 0.0 and not infinity. "0x10" gives 0.0 because
// reading ends at the x, and "1,5" ends at the comma.
TEST(DecimalTextTest, EveryDecimalTextIsReadByItsLeadingNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2.5", 2.5},  {" 2.5", 2.5},      {"2.5 ", 2.5}, {"\t 2.5mm", 2.5}, {"+1.25", 1.25},
      {"-5", -5.0},  {".5", 0.5},        {"3.", 3.0},   {"1e3", 1000.0},   {"1.00", 1.0},
      {"0x10", 0.0}, {"0X1p3", 0.0},     {"inf", 0.0},  {"nan", 0.0},      {"", 0.0},
      {"   ", 0.0},  {"mm 2", 0.0},      {"-", 0.0},    {"+-1", 0.0},      {"1e999", 0.0},
      {"1,5", 1.0},  {"1e-300", 1e-300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalPrefixValue(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    // The UTF-16 texts of the record read the same.
    std::u16string wide;
    // Widening one char at a time is correct because the texts are plain ASCII.
    for (const char* p = c.text; *p != 0; ++p) wide += static_cast<char16_t>(*p);
    EXPECT_EQ(DecimalPrefixValue(std::u16string_view(wide)), c.value) << '"' << c.text << '"';
  }
}

TEST(DecimalTextTest, AWideNumberEndsAtTheFirstCharacterOutsideAscii) {
  EXPECT_EQ(DecimalPrefixValue(u"1.5\u00e9"), 1.5);
  EXPECT_EQ(DecimalPrefixValue(u"1\u0663"), 1.0);  // an Arabic-Indic digit is no digit here
  EXPECT_EQ(DecimalPrefixValue(u"\u00a02"), 0.0);  // nor is a no-break space a blank
}

TEST(DecimalTextTest, ParseDecimalTakesOnlyAWholeNumber) {
  EXPECT_EQ(ParseDecimal("-1.25"), -1.25);
  EXPECT_EQ(ParseDecimal(".5"), 0.5);
  EXPECT_FALSE(ParseDecimal(" 1"));
  EXPECT_FALSE(ParseDecimal("1 "));
  EXPECT_FALSE(ParseDecimal("0x1"));
  EXPECT_FALSE(ParseDecimal(""));
}

}  // namespace

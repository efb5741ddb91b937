/*
 * Checks ParseStringTable and SortedStrings on small tables written inline, so no file is read.
 * The parameterized suite feeds one broken table per case and compares the whole error text,
 * including the file name and line number that open it. The plain tests cover accepted input: how
 * texts are decoded, which limits still pass, and how groups expand into single ids. Each of them
 * asserts ok() before looking at the entries, because a refused table holds none.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "string_table.h"

namespace {

using strgen::ParseStringTable;

constexpr const char* kGroupA =
    "group 11 IDS_A\n"
    "  zh-CN a0\n"
    "  zh-TW a1\n"
    "  ja    a2\n"
    "  en    a3\n";

// The field what also becomes the last part of the test's name, so it must be unique in the list
// and hold only letters, digits or underscores. The input is a std::string because some cases join
// kGroupA or a long run of characters to it.
struct MalformedCase {
  const char* what;
  std::string input;
  const char* message;
  // GoogleTest finds this through argument-dependent lookup and prints the short case name instead
  // of dumping the struct.
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }
};

class MalformedTable : public testing::TestWithParam<MalformedCase> {};

// The empty-entries check matters where a good line precedes the bad one: in DuplicateId the first
// text is valid, yet it must not survive in the refused table.
TEST_P(MalformedTable, IsRefusedWithFileLineAndReason) {
  const strgen::ParseResult result = ParseStringTable(GetParam().input, "t.txt");
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, GetParam().message);
  EXPECT_TRUE(result.table.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Parser, MalformedTable,
    testing::Values(
        MalformedCase{"UnknownKeyword", "# fine\ngrop 11 IDS_A\n",
                      "t.txt:2: unknown keyword 'grop'"},
        MalformedCase{"VariantSkipped", "group 11 IDS_A\n zh-CN a\n zh-TW b\n en d\n",
                      "t.txt:4: group IDS_A: missing variant ja before en"},
        MalformedCase{"GroupEndsEarly", "group 11 IDS_A\n zh-CN a\n\ntext 20 IDS_B b\n",
                      "t.txt:1: group IDS_A: missing variant zh-TW"},
        MalformedCase{"GroupEndsAtEndOfFile", "group 11 IDS_A\n zh-CN a\n zh-TW b\n ja c\n",
                      "t.txt:1: group IDS_A: missing variant en"},
        MalformedCase{"VariantTwice", "group 11 IDS_A\n zh-CN a\n zh-CN b\n",
                      "t.txt:3: group IDS_A: variant zh-CN given twice"},
        MalformedCase{"VariantOutsideGroup", "text 5 IDS_A a\n  en b\n",
                      "t.txt:2: variant en outside a group"},
        MalformedCase{"DuplicateId", "text 5 IDS_A a\ntext 5 IDS_B b\n",
                      "t.txt:2: duplicate id: id 5 is already used by IDS_A (line 1)"},
        MalformedCase{"TextInsideGroup", std::string(kGroupA) + "text 13 IDS_B b\n",
                      "t.txt:6: duplicate id: id 13 is already used by IDS_A (line 1)"},
        MalformedCase{"GroupOverlapsText", "text 14 IDS_B b\n" + std::string(kGroupA),
                      "t.txt:2: group IDS_A (ids 11..14): id 14 is already used by IDS_B "
                      "(line 1)"},
        MalformedCase{"GroupsOverlap", std::string(kGroupA) + "group 9 IDS_C\n",
                      "t.txt:6: group IDS_C (ids 9..12): id 11 is already used by IDS_A "
                      "(line 1)"},
        MalformedCase{"DuplicateName", "text 5 IDS_A a\ntext 6 IDS_A b\n",
                      "t.txt:2: duplicate name IDS_A (first at line 1)"},
        MalformedCase{"BadEscape", "text 5 IDS_A a\\qb\n", "t.txt:1: bad escape '\\q'"},
        MalformedCase{"EscapeAtEnd", "text 5 IDS_A ab\\\n",
                      "t.txt:1: bad escape: '\\' at the end of the line"},
        MalformedCase{"ShortUnicodeEscape", "text 5 IDS_A \\u12G4\n",
                      "t.txt:1: bad escape: \\u needs four hex digits"},
        MalformedCase{"SurrogateEscape", "text 5 IDS_A \\uD800\n",
                      "t.txt:1: bad escape: \\uD800 is not a character"},
        MalformedCase{"UnterminatedQuote", "text 5 IDS_A \"  a\n",
                      "t.txt:1: unterminated quoted text"},
        MalformedCase{"TextAfterQuote", "text 5 IDS_A \"a\" b\n",
                      "t.txt:1: unexpected characters after the closing quote"},
        MalformedCase{"TrailingBlank", "text 5 IDS_A a \n",
                      "t.txt:1: trailing blank in text; write the text in quotes to keep it"},
        MalformedCase{"TabInText", "text 5 IDS_A a\tb\n",
                      "t.txt:1: control character in text; write it as an escape"},
        MalformedCase{"MissingText", "text 5 IDS_A\n", "t.txt:1: missing text"},
        MalformedCase{"EmptyQuotedText", "text 5 IDS_A \"\"\n", "t.txt:1: empty text"},
        MalformedCase{"MissingName", "text 5\n", "t.txt:1: missing name after id 5"},
        MalformedCase{"BadName", "text 5 IDS-A a\n", "t.txt:1: bad name 'IDS-A'"},
        MalformedCase{"BadId", "text 0x5 IDS_A a\n", "t.txt:1: bad id '0x5'"},
        MalformedCase{"NegativeId", "text -5 IDS_A a\n", "t.txt:1: bad id '-5'"},
        MalformedCase{"IdBeyond16Bits", "text 65536 IDS_A a\n",
                      "t.txt:1: id 65536 is not a 16-bit id"},
        MalformedCase{"GroupBeyond16Bits", "group 65533 IDS_A\n",
                      "t.txt:1: group ids 65533..65536 go beyond 65535"},
        MalformedCase{"VariantsOnGroupLine", "group 11 IDS_A a b c d\n",
                      "t.txt:1: unexpected text after group name; the variants follow on "
                      "their own lines"},
        MalformedCase{"InvalidUtf8", "text 5 IDS_A a\xC3(\n", "t.txt:1: invalid UTF-8"},
        MalformedCase{"OverlongUtf8", "text 5 IDS_A \xC0\xAF\n", "t.txt:1: invalid UTF-8"},
        MalformedCase{"TooLong", "text 5 IDS_A " + std::string(260, 'x') + "\n",
                      "t.txt:1: text of 260 characters; at most 259 fit"}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return param.param.what; });

// One input mixes CRLF and LF line ends, blank and tab separators, and quoted and bare texts, so a
// carriage return left in a text would show up as a mismatch.
TEST(Parser, KeepsTextsVerbatimWithQuotesEscapesAndLeadingBlanks) {
  const strgen::ParseResult result = ParseStringTable(
      "# comment\r\n"
      "group 15 IDS_WAIT\r\n"
      "  zh-CN \"    \xE8\xAF\xB7\xE7\xA8\x8D\xE5\x80\x99...\"\r\n"  // 请稍候
      "  zh-TW a \"b\" c\n"
      "\tja\t\\\"quoted\\\"\n"
      "  en    \"    Driver is processing image, please wait...\"\n"
      "\n"
      "text 7 IDS_ESCAPES Line\\nnext\\tcol 50%% \\\\ \\u00e9 \xF0\x9F\x98\x80\n",
      "t.txt");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.table.entries.size(), 2u);
  const strgen::TableEntry& group = result.table.entries[0];
  EXPECT_TRUE(group.isGroup);
  EXPECT_EQ(group.id, 15u);
  EXPECT_EQ(group.name, "IDS_WAIT");
  EXPECT_EQ(group.line, 2);
  ASSERT_EQ(group.texts.size(), 4u);
  // The enclosing quotes are dropped and the four blanks inside them stay.
  EXPECT_EQ(group.texts[0], u"    \u8BF7\u7A0D\u5019...");
  // Quotes that do not open the text are ordinary characters.
  EXPECT_EQ(group.texts[1], u"a \"b\" c");
  // An escaped quote at the start does not open a quoted text, so both marks remain.
  EXPECT_EQ(group.texts[2], u"\"quoted\"");
  EXPECT_EQ(group.texts[3], u"    Driver is processing image, please wait...");
  const strgen::TableEntry& text = result.table.entries[1];
  EXPECT_FALSE(text.isGroup);
  ASSERT_EQ(text.texts.size(), 1u);
  // Escapes are decoded, but %% is left as two characters because it belongs to printf, not to the
  // table syntax. The four-byte UTF-8 character becomes a surrogate pair.
  EXPECT_EQ(text.texts[0], u"Line\nnext\tcol 50%% \\ \u00E9 \U0001F600");
}

// Sits exactly on the accepted side of three limits: id 0, a text of 259 characters, and a group
// whose last id is 65532 + 3 = 65535. The cases TooLong and GroupBeyond16Bits sit one step beyond.
TEST(Parser, AcceptsTheLongestTextAndTheLastGroupIds) {
  const std::string input = "text 0 IDS_FIRST " + std::string(259, 'x') +
                            "\n"
                            "group 65532 IDS_LAST\n zh-CN a\n zh-TW b\n ja c\n en d\n";
  const strgen::ParseResult result = ParseStringTable(input, "t.txt");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(strgen::SortedStrings(result.table).back().id, 65535u);
}

// The input order is 30, 11, 2, so the result is right only if it is really sorted. One group and
// two texts give 4 + 2 = 6 records.
TEST(Parser, SortedStringsGivesEachVariantItsOwnIdInIdOrder) {
  const strgen::ParseResult result =
      ParseStringTable(std::string("text 30 IDS_Z z\n") + kGroupA + "text 2 IDS_B b\n", "t.txt");
  ASSERT_TRUE(result.ok()) << result.error;
  const auto records = strgen::SortedStrings(result.table);
  ASSERT_EQ(records.size(), 6u);
  const std::uint32_t ids[] = {2, 11, 12, 13, 14, 30};
  const char16_t* texts[] = {u"b", u"a0", u"a1", u"a2", u"a3", u"z"};
  // The size assertion above keeps the index within the two six-element arrays.
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].id, ids[i]);
    EXPECT_EQ(records[i].text, texts[i]);
  }
}

}  // namespace

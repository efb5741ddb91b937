/*
 * Tests of the parser that turns a text description of dialogs into a table. A good input yields
 * entries in file order, which SortedDialogs then puts in id order; a faulty one yields a single
 * message made of file name, line and reason, and no dialogs. The table of malformed inputs holds
 * the limits and the grammar rules, while the tests after it check the values read, the defaults,
 * the style names and the check that keeps dialog names apart from text names.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialog_table.h"
#include "string_table.h"
#include "table_checks.h"

namespace {

using strgen::ParseDialogTable;

// A sound dialog; cases give it another style or add lines before its end to show one fault.
std::string Dialog(const std::string& extra = "", const std::string& style = "WS_POPUP") {
  return "dialog 1 IDD_A\n"
         "  size 100 40\n"
         "  style " +
         style + "\n" + extra + "end\n";
}

struct MalformedCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only characters
  // that GoogleTest accepts there, letters and digits.
  const char* what;
  std::string input;
  // Compared in full, so rewording a message in the parser means changing it here too.
  const char* message;
  // GoogleTest finds this function by argument lookup and prints the case's name in place of the
  // struct's raw bytes.
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }
};

class MalformedDialogs : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDialogs, AreRefusedWithFileLineAndReason) {
  const strgen::DialogParseResult result = ParseDialogTable(GetParam().input, "d.txt");
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, GetParam().message);
  // Dialogs read before the fault must go as well: DuplicateDialogId has a complete IDD_A ahead of
  // its faulty line and still expects an empty table.
  EXPECT_TRUE(result.table.dialogs.empty());
}

// The line reported depends on the fault: a missing size or style, or an end missing at the end of
// the file, names the dialog's own line, but an end missing before another dialog names that next
// line. TextAfterSize also lacks a style and an end, yet only the extra text is reported.
// HugeNumber has more digits than 64 bits can hold and must still be refused as out of range, with
// its digits unchanged. InvalidUtf8 sits in a comment line, where lead byte C3 is followed by '('
// instead of a continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Parser, MalformedDialogs,
    testing::Values(
        // Blocks and statements.
        MalformedCase{"UnknownKeyword", "# fine\ndialgo 1 IDD_A\n",
                      "d.txt:2: unknown keyword 'dialgo'"},
        MalformedCase{"StatementOutsideDialog", "size 10 10\n", "d.txt:1: 'size' outside a dialog"},
        MalformedCase{"EndOutsideDialog", Dialog() + "end\n", "d.txt:5: 'end' outside a dialog"},
        MalformedCase{"MissingEndAtEndOfFile", "\ndialog 1 IDD_A\n  size 10 10\n",
                      "d.txt:2: dialog IDD_A: missing end"},
        MalformedCase{"MissingEndBeforeNextDialog", "dialog 1 IDD_A\ndialog 2 IDD_B\n",
                      "d.txt:2: dialog IDD_A: missing end before the next dialog"},
        MalformedCase{"MissingSize", "dialog 1 IDD_A\n style WS_POPUP\nend\n",
                      "d.txt:1: dialog IDD_A: missing size"},
        MalformedCase{"MissingStyle", "dialog 1 IDD_A\n size 10 10\nend\n",
                      "d.txt:1: dialog IDD_A: missing style"},
        MalformedCase{"StatementTwice", Dialog("  size 1 1\n"),
                      "d.txt:4: dialog IDD_A: size given twice (first at line 2)"},
        MalformedCase{"TextAfterEnd", "dialog 1 IDD_A\n size 10 10\n style WS_POPUP\nend x\n",
                      "d.txt:4: unexpected text after end: 'x'"},
        MalformedCase{"TextAfterSize", "dialog 1 IDD_A\n size 10 10 10\n",
                      "d.txt:2: unexpected text after size: '10'"},
        // Ids and names.
        MalformedCase{"DialogIdZero", "dialog 0 IDD_A\n",
                      "d.txt:1: dialog id 0 is outside 1..65535"},
        MalformedCase{"DialogIdBeyond16Bits", "dialog 65536 IDD_A\n",
                      "d.txt:1: dialog id 65536 is outside 1..65535"},
        MalformedCase{"BadDialogId", "dialog 0x1 IDD_A\n", "d.txt:1: bad dialog id '0x1'"},
        MalformedCase{"MissingName", "dialog 1\n", "d.txt:1: missing name after dialog id 1"},
        MalformedCase{"BadName", "dialog 1 IDD-A\n", "d.txt:1: bad name 'IDD-A'"},
        MalformedCase{"DuplicateDialogId", Dialog() + "dialog 1 IDD_B\n",
                      "d.txt:5: duplicate dialog id 1: already used by IDD_A (line 1)"},
        MalformedCase{"DuplicateName", Dialog() + "dialog 2 IDD_A\n",
                      "d.txt:5: duplicate name IDD_A (first at line 1)"},
        // Numbers.
        MalformedCase{"MissingCy", "dialog 1 IDD_A\n size 10\n", "d.txt:2: missing cy"},
        MalformedCase{"NegativeSize", "dialog 1 IDD_A\n size -1 10\n",
                      "d.txt:2: cx -1 is outside 0..32767"},
        MalformedCase{"PositionBeyond16Bits", "dialog 1 IDD_A\n position 0 32768\n",
                      "d.txt:2: y 32768 is outside -32768..32767"},
        MalformedCase{"HugeNumber", "dialog 1 IDD_A\n position 99999999999999999999 0\n",
                      "d.txt:2: x 99999999999999999999 is outside -32768..32767"},
        MalformedCase{"BadNumber", "dialog 1 IDD_A\n position 1.5 0\n", "d.txt:2: bad x '1.5'"},
        // Styles.
        MalformedCase{"UnknownStyleFlag", Dialog("", "WS_POPUP | WS_POPUPP"),
                      "d.txt:3: unknown style flag 'WS_POPUPP'"},
        MalformedCase{"FlagsWithoutBar", Dialog("", "WS_POPUP WS_VISIBLE"),
                      "d.txt:3: style flags 'WS_POPUP WS_VISIBLE' need '|' between them"},
        MalformedCase{"DanglingBar", Dialog("", "WS_POPUP |"),
                      "d.txt:3: missing style flag around '|'"},
        MalformedCase{"NumericStyle", Dialog("", "0x80000000"),
                      "d.txt:3: bad style flag '0x80000000'"},
        MalformedCase{"FlagTwice", Dialog("", "WS_POPUP|WS_VISIBLE|WS_POPUP"),
                      "d.txt:3: style flag WS_POPUP given twice"},
        MalformedCase{"NoStyleFlags", Dialog("", ""), "d.txt:3: missing style flags"},
        // Font and caption.
        MalformedCase{"SetFontWithoutFont", Dialog("", "WS_POPUP | DS_SETFONT"),
                      "d.txt:3: dialog IDD_A: DS_SETFONT without a font statement"},
        MalformedCase{"FontWithoutSetFont", Dialog("  font 9 \"Tahoma\"\n"),
                      "d.txt:4: dialog IDD_A: font without DS_SETFONT in the style"},
        MalformedCase{"FontSizeZero", Dialog("  font 0 \"Tahoma\"\n"),
                      "d.txt:4: font size 0 is outside 1..65535"},
        MalformedCase{"TypefaceUnquoted", Dialog("  font 9 Tahoma\n"),
                      "d.txt:4: typeface must be in double quotes"},
        MalformedCase{"EmptyTypeface", Dialog("  font 9 \"\"\n"), "d.txt:4: empty typeface"},
        MalformedCase{"LongTypeface", Dialog("  font 9 \"" + std::string(32, 'T') + "\"\n"),
                      "d.txt:4: typeface of 32 characters; at most 31 fit"},
        MalformedCase{"UnterminatedCaption", Dialog("  caption \"Out\n"),
                      "d.txt:4: unterminated quoted text"},
        MalformedCase{"CharactersAfterQuote", Dialog("  caption \"Out\"put\n"),
                      "d.txt:4: unexpected characters after the closing quote"},
        MalformedCase{"BadEscapeInCaption", Dialog("  caption \"a\\qb\"\n"),
                      "d.txt:4: bad escape '\\q'"},
        MalformedCase{"InvalidUtf8", Dialog("  # caf\xC3(\n"), "d.txt:4: invalid UTF-8"},
        // Controls.
        MalformedCase{"ControlTextUnquoted",
                      Dialog("  control 5 Static Status: 0 0 1 1 WS_CHILD\n"),
                      "d.txt:4: control text must be in double quotes"},
        MalformedCase{"MissingControlClass", Dialog("  control 5\n"),
                      "d.txt:4: missing control class"},
        MalformedCase{"BadControlClass", Dialog("  control 5 #32770 \"\" 0 0 1 1 WS_CHILD\n"),
                      "d.txt:4: bad control class '#32770'"},
        MalformedCase{"ControlIdBelowMinusOne",
                      Dialog("  control -2 Static \"\" 0 0 1 1 WS_CHILD\n"),
                      "d.txt:4: control id -2 is outside -1..65535"},
        MalformedCase{"ControlMissingHeight", Dialog("  control 5 Static \"\" 0 0 1\n"),
                      "d.txt:4: missing cy"},
        MalformedCase{"ControlMissingStyle", Dialog("  control 5 Static \"\" 0 0 1 1\n"),
                      "d.txt:4: missing style flags"},
        MalformedCase{"DialogStyleOnControl",
                      Dialog("  control 5 Static \"\" 0 0 1 1 WS_CHILD | DS_CENTER\n"),
                      "d.txt:4: DS_CENTER is a dialog style, not a control style"},
        MalformedCase{"DuplicateControlId",
                      Dialog("  control 5 Static \"a\" 0 0 1 1 WS_CHILD\n"
                             "  control 5 Button \"b\" 0 9 1 1 WS_CHILD\n"),
                      "d.txt:5: dialog IDD_A: control id 5 is already used (line 4)"}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return param.param.what; });

// The input mixes CRLF and LF line ends, tabs and spaces, and uneven gaps around '|', none of
// which may change the values read.
TEST(DialogParser, ReadsEveryStatementOfADialog) {
  const strgen::DialogParseResult result = ParseDialogTable(
      "# comment\r\n"
      "dialog 7 IDD_FULL\r\n"
      "  position -4 12\n"
      "  size 231 39\n"
      "\tstyle WS_POPUP|WS_VISIBLE |  DS_SETFONT\n"
      "  font 9 \"MS Shell Dlg\"\n"
      "  caption \"\xE7\x8A\xB6\\u6001 \\\"x\\\"\"\n"  // 状态 "x"
      "  control -1 Static \"    lead\" 6 3 23 8 WS_CHILD\n"
      "  control -1 Static \"\" 0 0 0 0 WS_CHILD | WS_VISIBLE\n"
      "  control 65535 msctls_progress32 \"\"   -4 27 222 9   WS_CHILD | WS_VISIBLE\n"
      "end\n",
      "d.txt");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.table.dialogs.size(), 1u);
  const strgen::DialogEntry& dialog = result.table.dialogs[0];
  EXPECT_EQ(dialog.id, 7u);
  EXPECT_EQ(dialog.name, "IDD_FULL");
  EXPECT_EQ(dialog.line, 2);
  EXPECT_EQ(dialog.x, -4);
  EXPECT_EQ(dialog.y, 12);
  EXPECT_EQ(dialog.cx, 231);
  EXPECT_EQ(dialog.cy, 39);
  EXPECT_EQ(dialog.style, (std::vector<std::string>{"WS_POPUP", "WS_VISIBLE", "DS_SETFONT"}));
  EXPECT_EQ(dialog.pointSize, 9);
  EXPECT_EQ(dialog.typeface, u"MS Shell Dlg");
  // The first character comes as raw UTF-8 bytes and the second as an escape in the table's own
  // syntax; both must arrive as one UTF-16 unit each.
  EXPECT_EQ(dialog.caption, u"\u72B6\u6001 \"x\"");
  // Two of the three share id -1 and both are kept, whereas the case DuplicateControlId refuses a
  // second 5.
  ASSERT_EQ(dialog.controls.size(), 3u);
  const strgen::DialogControl& first = dialog.controls[0];
  EXPECT_EQ(first.id, -1);
  EXPECT_EQ(first.windowClass, "Static");
  EXPECT_EQ(first.text, u"    lead");
  EXPECT_EQ(first.style, std::vector<std::string>{"WS_CHILD"});
  const strgen::DialogControl& bar = dialog.controls[2];
  // The top of the accepted range must stay apart from -1, though the two are equal once cut to 16
  // bits.
  EXPECT_EQ(bar.id, 65535);
  EXPECT_EQ(bar.windowClass, "msctls_progress32");
  EXPECT_EQ(bar.x, -4);
  EXPECT_EQ(bar.y, 27);
  EXPECT_EQ(bar.cx, 222);
  EXPECT_EQ(bar.cy, 9);
  EXPECT_EQ(bar.line, 10);
}

TEST(DialogParser, DefaultsAndSortingById) {
  const strgen::DialogParseResult result = ParseDialogTable(
      "dialog 300 IDD_A\n size 1 1\n style WS_POPUP\nend\n"
      "dialog 2 IDD_B\n size 1 1\n style WS_POPUP\nend\n",
      "d.txt");
  // This has to stop the test on failure: a refused input leaves no dialogs, and dialogs[0] below
  // would read past the end.
  ASSERT_TRUE(result.ok()) << result.error;
  // The table keeps the order of the file, so id 300 stays first here, and only SortedDialogs puts
  // id 2 before it.
  const strgen::DialogEntry& first = result.table.dialogs[0];
  EXPECT_EQ(first.id, 300u);
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.y, 0);
  // 0 marks a dialog without a font statement. It cannot be mistaken for a size that was given,
  // because the parser refuses 0 there.
  EXPECT_EQ(first.pointSize, 0);
  EXPECT_TRUE(first.caption.empty());
  EXPECT_TRUE(first.controls.empty());
  const auto sorted = strgen::SortedDialogs(result.table);
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0]->name, "IDD_B");
  EXPECT_EQ(sorted[1]->name, "IDD_A");
}

// The generated templates name the flags, so each must be one the platform defines.
TEST(DialogParser, EveryStyleFlagItAcceptsIsAPlatformStyle) {
  for (const std::string_view name : strgen::StyleFlagNames()) {
    // 0 counts as a name without a platform value, so a style that really is 0, such as
    // WS_OVERLAPPED, would fail here if it were added to the list.
    EXPECT_NE(StyleFlagValue(name), 0u) << name;
  }
}

// Texts and dialogs both become constants in the module's generated header, so one name cannot
// serve for both.
TEST(DialogParser, NamesMustStayApartFromTheTextNames) {
  const strgen::ParseResult strings = strgen::ParseStringTable("text 5 IDD_A a\n", "s.txt");
  ASSERT_TRUE(strings.ok()) << strings.error;
  const strgen::DialogParseResult dialogs = ParseDialogTable("\n" + Dialog(), "d.txt");
  ASSERT_TRUE(dialogs.ok()) << dialogs.error;
  EXPECT_EQ(strgen::CheckNamesApart(strings.table, dialogs.table, "d.txt"),
            "d.txt:2: name IDD_A is already a text of the string table (line 1)");
  const strgen::ParseResult others = strgen::ParseStringTable("text 5 IDS_A a\n", "s.txt");
  // An empty string means no clash. Only the text's name differs from the input above, so the name
  // alone decides.
  EXPECT_EQ(strgen::CheckNamesApart(others.table, dialogs.table, "d.txt"), "");
}

}  // namespace

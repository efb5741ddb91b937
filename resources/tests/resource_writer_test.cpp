/*
 * Tests of the generator that turns parsed string and dialog tables into a C++ source and header.
 * Small inputs go through the real parsers, the writer returns a whole file as one string, and the
 * tests search it for exact pieces, spacing included. Entries must come out in id order whatever
 * their order in the input, the source must be plain ASCII, and the header must give the named ids
 * as constants.
 */
#include "resource_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_table.h"
#include "string_table.h"

namespace {

// A refused input is reported with EXPECT, because GoogleTest's fatal ASSERT forms work only in
// functions that return void.
strgen::StringTable Parse(const std::string& input) {
  strgen::ParseResult result = strgen::ParseStringTable(input, "t.txt");
  EXPECT_TRUE(result.ok()) << result.error;
  return std::move(result.table);
}

// The first name gives the include "demo_strings.h", the second the variable that holds the
// module's tables.
const strgen::ModuleNames kNames{"demo", "kDemoResources", "demo/strings.txt"};

TEST(ResourceWriter, EscapesEverythingOutsidePrintableAscii) {
  EXPECT_EQ(strgen::EscapeForLiteral(u"\u72B6\u6001\uFF1A"), "\\u72B6\\u6001\\uFF1A");
  EXPECT_EQ(strgen::EscapeForLiteral(u"a\"b\\c\nd\te"), "a\\\"b\\\\c\\nd\\te");
  // The character takes two UTF-16 units, which must become one eight-digit escape: C++ does not
  // accept escapes for the separate surrogate halves.
  EXPECT_EQ(strgen::EscapeForLiteral(u"\U0001F600"), "\\U0001F600");
  // An octal escape of three digits cannot swallow the digit behind it.
  EXPECT_EQ(strgen::EscapeForLiteral(u"\u00011"), "\\0011");
  EXPECT_EQ(strgen::EscapeForLiteral(u"    %d%%"), "    %d%%");
}

TEST(ResourceWriter, SourceDefinesTheSortedArrayInPlainAscii) {
  // Id 30 comes before group 11 in the input, so the comparison of positions below proves the
  // sorting.
  const std::string source = strgen::WriteResourceSource(
      Parse("text 30 IDS_Z z\ngroup 11 IDS_A\n zh-CN \xE7\x8A\xB6\n zh-TW b\n ja c\n en d\n"),
      kNames);
  // Where char is signed, a byte of UTF-8 would be negative and pass the test without the cast.
  EXPECT_TRUE(std::all_of(source.begin(), source.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(source.find("#include \"demo_strings.h\""), std::string::npos);
  const std::size_t first = source.find("{11u, u\"\\u72B6\"},");
  const std::size_t last = source.find("{30u, u\"z\"},");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_NE(source.find("extern const LqModuleResources kDemoResources = {kStrings, sizeof "
                        "kStrings / sizeof kStrings[0]};"),
            std::string::npos);
}

TEST(ResourceWriter, HeaderDeclaresTheTableAndEveryNamedId) {
  const std::string header = strgen::WriteResourceHeader(
      Parse("text 30 IDS_Z z\ngroup 11 IDS_A\n zh-CN a\n zh-TW b\n ja c\n en d\n"), kNames);
  EXPECT_NE(header.find("#include \"platform/resource.h\""), std::string::npos);
  EXPECT_NE(header.find("extern const LqModuleResources kDemoResources;"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr UINT IDS_Z = 30;\n"), std::string::npos);
  // A group gets a single constant, its first id. The other three languages have no names and are
  // reached at 12, 13 and 14.
  EXPECT_NE(header.find("inline constexpr UINT IDS_A = 11;  // group 11..14\n"), std::string::npos);
}

strgen::DialogTable ParseDialogs(const std::string& input) {
  strgen::DialogParseResult result = strgen::ParseDialogTable(input, "d.txt");
  EXPECT_TRUE(result.ok()) << result.error;
  return std::move(result.table);
}

// Id 9 stands before id 1 so that sorting shows, and WS_EX_CLIENTEDGE stands between two ordinary
// styles so that its removal from their list shows.
const char* const kTwoDialogs =
    "dialog 9 IDD_LATER\n size 10 20\n style WS_POPUP\n caption \"A \\\"b\\\"\"\nend\n"
    "dialog 1 IDD_FIRST\n position -2 3\n size 231 39\n style WS_POPUP | DS_SETFONT\n"
    " font 9 \"Tahoma\"\n"
    " control 1000 Static \"\xE7\x8A\xB6\" 6 3 23 8 WS_CHILD | WS_VISIBLE\n"
    " control -1 msctls_progress32 \"\" 4 27 222 9 WS_CHILD\n"
    " control 7 SysListView32 \"\" 1 2 3 4 WS_CHILD | WS_EX_CLIENTEDGE | LVS_REPORT\nend\n";

TEST(ResourceWriter, SourceDefinesTheDialogTemplatesSortedById) {
  const std::string source =
      strgen::WriteResourceSource(Parse("text 30 IDS_Z z\n"), ParseDialogs(kTwoDialogs), kNames);
  EXPECT_TRUE(std::all_of(source.begin(), source.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(source.find("#include \"platform/dialog.h\""), std::string::npos);
  // The extended style moves to a last field of its own, which is left out for the two controls
  // that have none.
  EXPECT_NE(
      source.find("constexpr LqDialogItem kDialog1Items[] = {\n"
                  "    {1000, u\"Static\", u\"\\u72B6\", WS_CHILD | WS_VISIBLE, 6, 3, 23, 8},\n"
                  "    {-1, u\"msctls_progress32\", u\"\", WS_CHILD, 4, 27, 222, 9},\n"
                  "    {7, u\"SysListView32\", u\"\", WS_CHILD | LVS_REPORT, 1, 2, 3, 4, "
                  "WS_EX_CLIENTEDGE},\n"
                  "};\n"),
      std::string::npos);
  // A missing caption is written as an empty string, but a missing typeface, as in kDialog9 below,
  // as nullptr.
  EXPECT_NE(source.find("constexpr LqDialogTemplate kDialog1 = {WS_POPUP | DS_SETFONT, -2, 3, 231, "
                        "39, u\"\", 9, u\"Tahoma\", kDialog1Items, sizeof kDialog1Items / sizeof "
                        "kDialog1Items[0]};"),
            std::string::npos);
  // No controls and no font: no items array, no typeface.
  EXPECT_NE(source.find("constexpr LqDialogTemplate kDialog9 = {WS_POPUP, 0, 0, 10, 20, "
                        "u\"A \\\"b\\\"\", 0, nullptr, nullptr, 0};"),
            std::string::npos);
  // Standard C++ has no arrays of length 0, so a dialog without controls must get no items array
  // at all.
  EXPECT_EQ(source.find("kDialog9Items"), std::string::npos);
  EXPECT_NE(source.find("constexpr LqDialogResource kDialogs[] = {\n"
                        "    {1u, &kDialog1},\n"
                        "    {9u, &kDialog9},\n"
                        "};\n"),
            std::string::npos);
  EXPECT_NE(
      source.find("extern const LqModuleResources kDemoResources = {kStrings, sizeof kStrings "
                  "/ sizeof kStrings[0], kDialogs, sizeof kDialogs / sizeof kDialogs[0]};"),
      std::string::npos);
}

TEST(ResourceWriter, WithoutDialogsTheSourceNeedsNoDialogHeader) {
  const std::string source =
      strgen::WriteResourceSource(Parse("text 30 IDS_Z z\n"), strgen::DialogTable{}, kNames);
  // Both spellings are searched for, so the input and kNames must not contain the word themselves.
  EXPECT_EQ(source.find("dialog"), std::string::npos);
  EXPECT_EQ(source.find("Dialog"), std::string::npos);
}

TEST(ResourceWriter, HeaderNamesEveryDialog) {
  const std::string header =
      strgen::WriteResourceHeader(Parse("text 30 IDS_Z z\n"), ParseDialogs(kTwoDialogs), kNames);
  EXPECT_NE(header.find("inline constexpr UINT IDS_Z = 30;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr UINT IDD_LATER = 9;\n"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr UINT IDD_FIRST = 1;\n"), std::string::npos);
}

}  // namespace

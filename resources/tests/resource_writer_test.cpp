#include "resource_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "string_table.h"

namespace {

strgen::StringTable Parse(const std::string& input) {
  strgen::ParseResult result = strgen::ParseStringTable(input, "t.txt");
  EXPECT_TRUE(result.ok()) << result.error;
  return std::move(result.table);
}

const strgen::ModuleNames kNames{"demo", "kDemoResources", "demo/strings.txt"};

TEST(ResourceWriter, EscapesEverythingOutsidePrintableAscii) {
  EXPECT_EQ(strgen::EscapeForLiteral(u"\u72B6\u6001\uFF1A"), "\\u72B6\\u6001\\uFF1A");
  EXPECT_EQ(strgen::EscapeForLiteral(u"a\"b\\c\nd\te"), "a\\\"b\\\\c\\nd\\te");
  EXPECT_EQ(strgen::EscapeForLiteral(u"\U0001F600"), "\\U0001F600");
  // An octal escape of three digits cannot swallow the digit behind it.
  EXPECT_EQ(strgen::EscapeForLiteral(u"\u00011"), "\\0011");
  EXPECT_EQ(strgen::EscapeForLiteral(u"    %d%%"), "    %d%%");
}

TEST(ResourceWriter, SourceDefinesTheSortedArrayInPlainAscii) {
  const std::string source = strgen::WriteResourceSource(
      Parse("text 30 IDS_Z z\ngroup 11 IDS_A\n zh-CN \xE7\x8A\xB6\n zh-TW b\n ja c\n en d\n"),
      kNames);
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
  EXPECT_NE(header.find("inline constexpr UINT IDS_A = 11;  // group 11..14\n"), std::string::npos);
}

}  // namespace

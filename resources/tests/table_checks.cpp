#include "table_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "string_table.h"

namespace {

// The printf conversions of a text in order, "%%" included.
std::vector<std::u16string> Conversions(std::u16string_view text) {
  std::vector<std::u16string> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    std::size_t end = i + 1;
    while (end < text.size() &&
           std::u16string_view(u"-+ #0123456789.lh").find(text[end]) != std::u16string_view::npos) {
      ++end;
    }
    if (end < text.size()) ++end;
    result.emplace_back(text.substr(i, end - i));
    i = end - 1;
  }
  return result;
}

std::string ReadFile(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const WCHAR* FindText(const LqModuleResources& resources, UINT id) {
  const LqStringResource* begin = resources.strings;
  const LqStringResource* end = begin + resources.stringCount;
  const auto* found = std::lower_bound(
      begin, end, id, [](const LqStringResource& entry, UINT key) { return entry.id < key; });
  return found != end && found->id == id ? found->text : nullptr;
}

void ExpectMatchesTableFile(const LqModuleResources& resources, std::string_view tableFile,
                            const std::set<EnglishSlot>& englishSlots) {
  const std::string content = ReadFile(tableFile);
  ASSERT_FALSE(content.empty()) << tableFile;
  const strgen::ParseResult parsed = strgen::ParseStringTable(content, tableFile);
  ASSERT_TRUE(parsed.ok()) << parsed.error;

  const std::vector<strgen::StringRecord> expected = strgen::SortedStrings(parsed.table);
  ASSERT_EQ(resources.stringCount, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(resources.strings[i].id, expected[i].id);
    EXPECT_EQ(std::u16string_view(resources.strings[i].text), expected[i].text)
        << "id " << expected[i].id;
  }

  for (const strgen::TableEntry& entry : parsed.table.entries) {
    if (!entry.isGroup) continue;
    SCOPED_TRACE(entry.name);
    const WCHAR* english = FindText(resources, entry.id + 3);
    ASSERT_NE(english, nullptr);
    for (int variant = 0; variant < 3; ++variant) {
      const WCHAR* text = FindText(resources, entry.id + static_cast<UINT>(variant));
      ASSERT_NE(text, nullptr) << "variant " << variant;
      EXPECT_EQ(Conversions(text), Conversions(english)) << "variant " << variant;
      const bool isEnglish = std::u16string_view(text) == std::u16string_view(english);
      EXPECT_EQ(isEnglish, englishSlots.count({entry.id, variant}) == 1)
          << "variant " << variant << (isEnglish ? " is untranslated" : " is translated");
    }
  }
}

void ExpectEnglish(const LqModuleResources& resources, const QuotedText& quoted) {
  const WCHAR* text = FindText(resources, quoted.id + 3);
  ASSERT_NE(text, nullptr) << "group " << quoted.id;
  EXPECT_EQ(std::u16string_view(text), std::u16string_view(quoted.english))
      << "group " << quoted.id;
}

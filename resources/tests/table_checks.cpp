/*
 * Verifies compiled resources against the table and dialog files they should match, by parsing
 * those files again while the test runs. Both file comparisons read the file, parse it, put the
 * entries in id order and then walk them index by index beside the compiled array. The string
 * check makes a second pass over the groups, fetching each variant through FindText. The ASSERT
 * macros return only from the helper they stand in, so a calling test goes on after a fatal
 * failure here unless it checks for one.
 */
#include "table_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "dialog_table.h"
#include "platform/dialog.h"
#include "string_table.h"

namespace {

// The printf conversions of a text in order, "%%" included.
std::vector<std::u16string> Conversions(std::u16string_view text) {
  // For "%-5d of 50%%" this gives "%-5d" and "%%". A blank counts as a flag, so a bare percent
  // sign followed by a word is also taken up: "5 % of" gives "% o".
  std::vector<std::u16string> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    std::size_t end = i + 1;
    while (end < text.size() &&
           std::u16string_view(u"-+ #0123456789.lh").find(text[end]) != std::u16string_view::npos) {
      ++end;
    }
    // Takes the conversion letter itself; a text that ends inside a conversion yields just the
    // part that is there.
    if (end < text.size()) ++end;
    result.emplace_back(text.substr(i, end - i));
    // The loop's own increment then lands behind the conversion, so the second sign of "%%" does
    // not start another one.
    i = end - 1;
  }
  return result;
}

// A file that cannot be opened reads as empty, which is why callers assert that the content is not
// empty. Binary mode leaves line ends as stored.
std::string ReadFile(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Widens each char by itself without decoding, so it is right for ASCII only.
std::u16string Wide(const std::string& ascii) {
  return {ascii.begin(), ascii.end()};
}

// A dialog file lists ordinary and extended flags together, so callers run the same list twice,
// once for each style word. Names that are unknown or of the other kind add nothing.
DWORD StyleOf(const std::vector<std::string>& flags, bool extended = false) {
  DWORD style = 0;
  for (const std::string& flag : flags) {
    const LqStyleFlag* known = LqFindStyleFlag(flag);
    if (known != nullptr && known->extended == extended) style |= known->value;
  }
  return style;
}

// A string view must not be built from a null pointer; here null and an empty text compare as
// equal.
std::u16string_view View(LPCWSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

}  // namespace

// Unlike StyleOf, this gives the value of ordinary and extended flags alike.
DWORD StyleFlagValue(std::string_view name) {
  const LqStyleFlag* flag = LqFindStyleFlag(name);
  return flag == nullptr ? 0 : flag->value;
}

void ExpectDialogsMatchFile(const LqModuleResources& resources, std::string_view dialogFile) {
  const std::string content = ReadFile(dialogFile);
  ASSERT_FALSE(content.empty()) << dialogFile;
  const strgen::DialogParseResult parsed = strgen::ParseDialogTable(content, dialogFile);
  ASSERT_TRUE(parsed.ok()) << parsed.error;

  const std::vector<const strgen::DialogEntry*> expected = strgen::SortedDialogs(parsed.table);
  ASSERT_EQ(resources.dialogCount, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const strgen::DialogEntry& entry = *expected[i];
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(resources.dialogs[i].id, entry.id);
    ASSERT_NE(resources.dialogs[i].dialog, nullptr);
    const LqDialogTemplate& dialog = *resources.dialogs[i].dialog;
    EXPECT_EQ(dialog.style, StyleOf(entry.style));
    EXPECT_EQ(dialog.exStyle, StyleOf(entry.style, true));
    EXPECT_EQ(dialog.x, entry.x);
    EXPECT_EQ(dialog.y, entry.y);
    EXPECT_EQ(dialog.cx, entry.cx);
    EXPECT_EQ(dialog.cy, entry.cy);
    EXPECT_EQ(View(dialog.caption), entry.caption);
    EXPECT_EQ(dialog.pointSize, entry.pointSize);
    EXPECT_EQ(View(dialog.typeface), entry.typeface);
    // Must be fatal, since the loop below indexes items by the file's control count. Controls are
    // compared in file order, without sorting.
    ASSERT_EQ(dialog.itemCount, entry.controls.size());
    for (std::size_t k = 0; k < entry.controls.size(); ++k) {
      const strgen::DialogControl& control = entry.controls[k];
      const LqDialogItem& item = dialog.items[k];
      SCOPED_TRACE("control line " + std::to_string(control.line));
      EXPECT_EQ(item.id, control.id);
      EXPECT_EQ(View(item.windowClass), Wide(control.windowClass));
      EXPECT_EQ(View(item.text), control.text);
      EXPECT_EQ(item.style, StyleOf(control.style));
      EXPECT_EQ(item.exStyle, StyleOf(control.style, true));
      EXPECT_EQ(item.x, control.x);
      EXPECT_EQ(item.y, control.y);
      EXPECT_EQ(item.cx, control.cx);
      EXPECT_EQ(item.cy, control.cy);
    }
  }
}

const WCHAR* FindText(const LqModuleResources& resources, UINT id) {
  const LqStringResource* begin = resources.strings;
  const LqStringResource* end = begin + resources.stringCount;
  // The binary search needs strings in ascending id order. It stops at the first id not below the
  // key, so with ids 2 and 11 a search for 5 lands on 11, and the equality test below turns that
  // into null.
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
    // When every id matches the sorted list, the order FindText relies on in the second pass is
    // confirmed too.
    EXPECT_EQ(resources.strings[i].id, expected[i].id);
    EXPECT_EQ(std::u16string_view(resources.strings[i].text), expected[i].text)
        << "id " << expected[i].id;
  }

  for (const strgen::TableEntry& entry : parsed.table.entries) {
    if (!entry.isGroup) continue;
    SCOPED_TRACE(entry.name);
    // English is the fourth variant, at the base id plus 3: group 11 has it at 14.
    const WCHAR* english = FindText(resources, entry.id + 3);
    ASSERT_NE(english, nullptr);
    for (int variant = 0; variant < 3; ++variant) {
      const WCHAR* text = FindText(resources, entry.id + static_cast<UINT>(variant));
      ASSERT_NE(text, nullptr) << "variant " << variant;
      // Order counts as well as content, because printf arguments are matched by position: "%s %d"
      // against "%d %s" fails.
      EXPECT_EQ(Conversions(text), Conversions(english)) << "variant " << variant;
      const bool isEnglish = std::u16string_view(text) == std::u16string_view(english);
      // Works in both directions: an unlisted slot equal to the English fails, and so does a
      // listed slot that differs from it. The ja slot of group 11 is listed as {11, 2}.
      EXPECT_EQ(isEnglish, englishSlots.count({entry.id, variant}) == 1)
          << "variant " << variant << (isEnglish ? " is untranslated" : " is translated");
    }
  }
}

void ExpectEnglish(const LqModuleResources& resources, const QuotedText& quoted) {
  // The quoted id is the group's base id, not the id of the English text itself.
  const WCHAR* text = FindText(resources, quoted.id + 3);
  ASSERT_NE(text, nullptr) << "group " << quoted.id;
  EXPECT_EQ(std::u16string_view(text), std::u16string_view(quoted.english))
      << "group " << quoted.id;
}

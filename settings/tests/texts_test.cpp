/*
 * Checks how text ids become texts in the system language. TextVariant gives a number from 0 to 3
 * that is added to the first id of a group, and the loaders fetch the result into a shared buffer
 * or a heap block. ShowErrorBox takes two such ids, and its box is caught by a responder.
 */
#include "settings/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fault.h"
#include "platform/heap.h"
#include "platform/msgbox.h"
#include "settings_prefix.h"

namespace {

using TextsTest = SettingsPrefixTest;

struct LanguageCase {
  const char* language;
  UINT variant;
};

// Only the three exact identifiers pick their variant; every other Chinese gets English.
constexpr LanguageCase kLanguages[] = {
    {"0x0804", 0}, {"0x0404", 1}, {"0x0411", 2}, {"0x0409", 3},
    {"0x0C04", 3}, {"0x1004", 3}, {"0x1404", 3}, {"0x0011", 3},
};

TEST_F(TextsTest, VariantFollowsTheSystemLanguage) {
  for (const LanguageCase& c : kLanguages) {
    SetLanguage(c.language);
    EXPECT_EQ(TextVariant(), c.variant) << c.language;
  }
}

TEST_F(TextsTest, HongKongChineseGetsTheEnglishTexts) {
  SetLanguage("0x0C04");
  // The English variant is 3, so the id is 236; the mode words get their ids from LayerModeTextId
  // instead of this sum.
  EXPECT_EQ(std::u16string(LoadText(233 + TextVariant())), u"Error");
  EXPECT_EQ(std::u16string(LoadText(LayerModeTextId(4, TextVariant()))), u"SKIP");
  SetLanguage("0x0804");
  EXPECT_EQ(std::u16string(LoadText(233 + TextVariant())), u"错误");
  EXPECT_EQ(std::u16string(LoadText(LayerModeTextId(0, TextVariant()))), u"自动");
}

TEST_F(TextsTest, LoadTextSharesOneBufferAndCutsAt259) {
  LPCWSTR first = LoadText(236);
  LPCWSTR second = LoadText(400);
  // The second load overwrites the first text, so a caller who needs both has to copy the first.
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::u16string(second).size(), 259u);
  EXPECT_EQ(std::u16string(LoadText(999)), u"");
}

TEST_F(TextsTest, LoadTextToHeapGivesAnExactBlockOrNothing) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);

  LPWSTR text = LoadTextToHeap(heap, 236);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Error");
  // Five letters and the terminator make six units.
  EXPECT_EQ(HeapSize(heap, 0, text), 6u * sizeof(WCHAR));
  HeapFree(heap, 0, text);

  EXPECT_EQ(LoadTextToHeap(heap, 999), nullptr);

  // The fault is set after HeapCreate so that it meets the allocation for the text.
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_EQ(LoadTextToHeap(heap, 236), nullptr);
  HeapDestroy(heap);
}

TEST_F(TextsTest, ErrorBoxShowsMessageAndTitleWithStopIconAndOk) {
  SetLanguage("0x0409");
  LqMessageBox shown{};
  int boxes = 0;
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    shown = box;
    ++boxes;
    return IDOK;
  });
  UINT v = TextVariant();
  ShowErrorBox(nullptr, 301 + v, 233 + v);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(shown.text, u"The superposition length is too small!");
  EXPECT_EQ(shown.caption, u"Error");
  EXPECT_EQ(shown.type, MB_OK | MB_ICONERROR);
}

}  // namespace

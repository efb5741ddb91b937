/*
 * Checks the compiled texts of the lqusbui module against their source file and against wording
 * quoted here. A text's ids run zh-CN, zh-TW, ja, en from its first id, so English is three
 * further on; the mode words instead stand in one run of five for each language.
 */
#include "lqusbui_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "table_checks.h"

namespace {

// Ties bare numbers used below to the named ids, so renumbering these stops the build.
static_assert(IDS_OUTPUT_PAGE_TITLE == 21 && IDS_LAYER_MODE_AUTO_ZH_CN == 77 &&
              IDS_ABOUT_PAGE_TITLE == 357);

constexpr UINT kStampOutput = 241;
constexpr UINT kOk = 305;
constexpr int kJapanese = 2;

TEST(LqusbuiStrings, CompiledTableMatchesItsFileAndEveryGroupIsComplete) {
  // Each pair gives a group's first id and a language slot: 241 and 2 mean id 243.
  ExpectMatchesTableFile(kLqusbuiResources, LQ_RESOURCES_DIR "/lqusbui/strings.txt",
                         {{kStampOutput, kJapanese}, {kOk, kJapanese}});
}

TEST(LqusbuiStrings, EnglishIsExactlyAsThePageShowsIt) {
  const QuotedText quoted[] = {
      {21, u"Output"},
      {29, u"V-Order"},
      {73, u"G-Step"},
      {137, u"Defualt"},
      {165, u"Note: Please use default value unless RAST quality become lower!"},
      {229, u"File Name:"},
      {237, u"Please use 8.3 naming rule!"},
      {281, u"Origin (0,0)"},
      {297,
       u"Note: The superposition length should be bigger then minimal movement unit of "
       u"device."},
      {333, u"Time is out of range (50ms - 1000ms)!"},
      {357, u"About"},
      {365, u"Version: 2.9.2%s"},
  };
  for (const QuotedText& text : quoted) ExpectEnglish(kLqusbuiResources, text);
}

// The word for mode m in variant v is at 77 + 5 v + m.
TEST(LqusbuiStrings, ModeWordsStandInOneRunOfFivePerLanguage) {
  const char16_t* english[] = {u"AUTO", u"RAST", u"GRADE", u"VECT", u"SKIP"};
  // English is variant 3, so its run starts at 77 + 5 * 3 = 92.
  for (UINT mode = 0; mode < 5; ++mode) {
    EXPECT_EQ(std::u16string_view(FindText(kLqusbuiResources, 92 + mode)), english[mode]);
  }
  for (UINT variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    std::set<std::u16string> words;
    for (UINT mode = 0; mode < 5; ++mode) {
      const WCHAR* word = FindText(kLqusbuiResources, 77 + 5 * variant + mode);
      ASSERT_NE(word, nullptr);
      EXPECT_NE(std::u16string_view(word), english[mode]);
      words.insert(word);
    }
    // A word used for two modes would make the set smaller than five.
    EXPECT_EQ(words.size(), 5u);
  }
}

TEST(LqusbuiStrings, StampOutputHasNoJapaneseTranslation) {
  EXPECT_EQ(std::u16string_view(FindText(kLqusbuiResources, kStampOutput + kJapanese)),
            u"Stamp Output");
  EXPECT_NE(std::u16string_view(FindText(kLqusbuiResources, kStampOutput)), u"Stamp Output");
}

}  // namespace

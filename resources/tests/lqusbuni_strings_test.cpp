/*
 * Checks the compiled texts and dialogs of the lqusbuni module against their source files, and its
 * English wording against texts quoted here.
 */
#include "lqusbuni_strings.h"

#include <gtest/gtest.h>

#include "table_checks.h"

namespace {

static_assert(IDS_PROGRESS_STATUS_LABEL == 11 && IDS_OUT_OF_BOUND == 47 && IDD_PROGRESS == 1);

TEST(LqusbuniStrings, CompiledTableMatchesItsFileAndEveryGroupIsComplete) {
  ExpectMatchesTableFile(kLqusbuniResources, LQ_RESOURCES_DIR "/lqusbuni/strings.txt", {});
}

TEST(LqusbuniStrings, CompiledDialogsMatchTheirFile) {
  ExpectDialogsMatchFile(kLqusbuniResources, LQ_RESOURCES_DIR "/lqusbuni/dialogs.txt");
}

TEST(LqusbuniStrings, EnglishIsExactlyAsTheWindowsShowIt) {
  const QuotedText quoted[] = {
      {11, u"Status:"},
      {15, u"    Driver is processing image, please wait..."},
      {19, u"    Driver is outputting data to printer, please wait..."},
      {27, u"Error"},
      {47, u"Out of bound!"},
  };
  for (const QuotedText& text : quoted) ExpectEnglish(kLqusbuniResources, text);
}

// The out-of-bound box takes its caption from id 30 on a Japanese system but its
// message from the Japanese slot 49.
TEST(LqusbuniStrings, OutOfBoundBoxOnJapaneseSystemHasEnglishCaptionAndJapaneseMessage) {
  // An id is the group's first id plus the language slot: 27 + 3 is the English caption, 47 + 2
  // the Japanese message.
  EXPECT_EQ(std::u16string_view(FindText(kLqusbuniResources, 30)), u"Error");
  // Tests only that the slot differs from the English text, not its Japanese wording.
  EXPECT_NE(std::u16string_view(FindText(kLqusbuniResources, 49)), u"Out of bound!");
}

}  // namespace

/*
 * Checks the compiled texts of the output module against their source file, and its English
 * wording against texts quoted here by the first id of their group.
 */
#include "output_strings.h"

#include <gtest/gtest.h>

#include "table_checks.h"

namespace {

// Renumbering either of these ids stops the build before the bare numbers below go stale.
static_assert(IDS_MAIN_CAPTION == 131 && IDS_COLUMN_KERNEL_VERSION == 327);

constexpr UINT kIdColumn = 315;

TEST(OutputStrings, CompiledTableMatchesItsFileAndEveryGroupIsComplete) {
  // The column title "ID" reads the same in every language.
  ExpectMatchesTableFile(kOutputResources, LQ_RESOURCES_DIR "/output/strings.txt",
                         {{kIdColumn, 0}, {kIdColumn, 1}, {kIdColumn, 2}});
}

TEST(OutputStrings, EnglishIsExactlyAsTheProgramShowsIt) {
  const QuotedText quoted[] = {
      {127, u"About(&A)..."},
      {131, u"Output"},
      {203, u"Send &Data"},
      {219, u"&Exit"},
      {235, u"USB port of device %d is busy, cannot transfer data!"},
      {251, u"Device %d conflicted, reassign?"},
      {255,
       u"Device %s has no enough space to save file\u3002\nPlease delete some useless files "
       u"and try again!"},
      {259, u"Data transfering, Cancel now?"},
      {267, u"Device %d sending data... %.1f%% finished"},
      {307, u"Device %s has a file with same name.\nOverwrite?"},
      {311, u"Please stop data transfering first!"},
      {327, u"Kernel Version"},
  };
  for (const QuotedText& text : quoted) ExpectEnglish(kOutputResources, text);
}

}  // namespace

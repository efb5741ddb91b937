/*
 * Checks that WinHelpW records accepted requests, which LqLastHelpRequest then returns, and
 * refuses bad ones without recording them.
 */
#include "platform/help.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

namespace {

TEST(WinHelp, RecordsWhatItWasAskedToShow) {
  EXPECT_TRUE(WinHelpW(nullptr, u"C:\\a.hlp", HELP_CONTEXT, 1234));
  LqHelpRequest help = LqLastHelpRequest();
  EXPECT_EQ(help.file, u"C:\\a.hlp");
  EXPECT_EQ(help.command, HELP_CONTEXT);
  EXPECT_EQ(help.topic, 1234);
  // Later counts are compared with this one, so the test doesn't depend on how many requests were
  // made before it.
  const SIZE_T count = help.count;

  SetLastError(kPrimed);
  EXPECT_FALSE(WinHelpW(nullptr, nullptr, HELP_FINDER, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kPrimed);
  EXPECT_FALSE(WinHelpW(nullptr, u"C:\\a.hlp", 0x99, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(LqLastHelpRequest().count, count);  // refusals are not requests

  // HELP_QUIT needs no file, unlike HELP_FINDER above, and counts as a request of its own.
  EXPECT_TRUE(WinHelpW(nullptr, nullptr, HELP_QUIT, 0));
  help = LqLastHelpRequest();
  EXPECT_EQ(help.command, HELP_QUIT);
  EXPECT_EQ(help.count, count + 1);
}

}  // namespace

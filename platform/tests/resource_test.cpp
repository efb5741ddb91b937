/*
 * Looks up texts by id in a small table in memory and checks how LoadStringW cuts them to the
 * buffer. Failure shows as a result of 0 together with the last error.
 */
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

namespace {

const LqStringResource kStrings[] = {
    {21, u"Output"},
    {22, u"\u8f93\u51fa"},
    {40, u""},
    {357, u"About"},
};
// The count is given by hand and has to follow the length of the table.
const LqModuleResources kModule{kStrings, 4};

}  // namespace

TEST(LoadString, CopiesTheTextAndCutsItToTheBuffer) {
  WCHAR buffer[260];
  EXPECT_EQ(LoadStringW(LqModuleHandle(kModule), 357, buffer, 260), 5);
  EXPECT_EQ(std::u16string(buffer), u"About");
  EXPECT_EQ(LoadStringW(LqModuleHandle(kModule), 22, buffer, 260), 2);
  EXPECT_EQ(std::u16string(buffer), u"\u8f93\u51fa");
  // The capacity includes the terminator, so 4 leaves room for three characters, and the result
  // counts only those.
  EXPECT_EQ(LoadStringW(LqModuleHandle(kModule), 21, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"Out");
  // Just the terminator fits, which leaves an empty text and a result of 0.
  EXPECT_EQ(LoadStringW(LqModuleHandle(kModule), 21, buffer, 1), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(LoadString, MissingTextsAndBadBuffersFail) {
  WCHAR buffer[8] = {u'#'};
  const struct {
    UINT id;
    LPWSTR target;
    int capacity;
    DWORD error;
  } cases[] = {
      {20, buffer, 8, ERROR_RESOURCE_NAME_NOT_FOUND},  // no such id
      {40, buffer, 8, ERROR_RESOURCE_NAME_NOT_FOUND},  // an empty text counts as none
      {9999, buffer, 8, ERROR_RESOURCE_NAME_NOT_FOUND}, {21, buffer, 0, ERROR_INVALID_PARAMETER},
      {21, buffer, -1, ERROR_INVALID_PARAMETER},        {21, nullptr, 8, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // A result of 0 does not name the reason, so the last error must be seen to change from the
    // primed value.
    SetLastError(kPrimed);
    EXPECT_EQ(LoadStringW(LqModuleHandle(kModule), c.id, c.target, c.capacity), 0) << c.id;
    EXPECT_EQ(GetLastError(), c.error) << c.id;
  }
}

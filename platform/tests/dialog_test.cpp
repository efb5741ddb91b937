/*
 * Builds dialogs from constant templates, both directly and by resource id out of a module's
 * tables, and checks what messages, item texts, visibility and destruction do to them. The dialog
 * procedure notes what it receives in two file-level variables, which the tests read after the
 * call that should have changed them. Tests that create dialogs destroy them again and then expect
 * LqDialogCount to be zero, so a dialog left behind by one test can make a later one fail.
 */
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/progress.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr LqDialogItem kItems[] = {
    {1000, u"Static", u"label", WS_CHILD | WS_VISIBLE, 6, 3, 23, 8},
    {1002, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE, 4, 27, 222, 9},
};
// The last number must match the length of kItems. WS_VISIBLE and DS_SETFOREGROUND are what the
// visibility and foreground checks rest on.
constexpr LqDialogTemplate kTemplate = {
    WS_POPUP | WS_VISIBLE | DS_SETFOREGROUND, 0, 0, 100, 40, u"", 9, u"Tahoma", kItems, 2};

// Keeps the value of the latest WM_INITDIALOG and is not cleared between tests, which is why they
// pass different values (42, then 7): a stale one shows.
LPARAM seenParameter = 0;
// Counts over all dialogs that use Procedure, so a test that reads it has to zero it first.
int destroyed = 0;

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    seenParameter = lParam;
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    SetDlgItemTextW(dialog, 1000, u"Status:");
    return TRUE;
  }
  // Only command 7 moves the bar. Command 8 falls through to FALSE and leaves the position alone.
  if (message == WM_COMMAND && wParam == 7) {
    SendDlgItemMessageW(dialog, 1002, PBM_DELTAPOS, 1, 0);
    return TRUE;
  }
  if (message == WM_DESTROY) ++destroyed;
  return FALSE;
}

std::u16string TextOf(HWND dialog, int id) {
  WCHAR buffer[64];
  GetDlgItemTextW(dialog, id, buffer, 64);
  return buffer;
}

TEST(Dialog, BuiltFromItsTemplateAndDrivenByMessages) {
  destroyed = 0;
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 42);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(seenParameter, 42);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 42);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(LqForegroundWindow(), dialog);
  EXPECT_EQ(TextOf(dialog, 1000), u"Status:");

  const HWND bar = GetDlgItem(dialog, 1002);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(bar), 1002);
  EXPECT_EQ(GetParent(bar), dialog);
  SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  // Starts one step below the upper limit: two commands of 7 would give 101, so the final 100
  // shows the clamping.
  SendMessageW(bar, PBM_SETPOS, 99, 0);
  // A handled message answers with the dialog's message result.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 5);
  // The 5 stored beforehand does not come back. The procedure sets no result of its own while it
  // handles the message, so the answer is 0.
  EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, 7, 0), 0);
  SendMessageW(dialog, WM_COMMAND, 8, 0);
  SendMessageW(dialog, WM_COMMAND, 7, 0);  // kept inside the range
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);

  // Destroying the dialog takes its child bar along, and the procedure sees WM_DESTROY once.
  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(LqDialogCount(), 0u);
}

// A module whose resources hold three dialogs, the way the generated tables list them.
constexpr LqDialogTemplate kOther = {WS_POPUP, 0, 0, 10, 10, u"Other", 0, nullptr, nullptr, 0};
// The ids leave gaps on purpose: the lookup tests ask for 4, between two entries, and for 301,
// past the end.
constexpr LqDialogResource kDialogs[] = {{1, &kTemplate}, {5, &kOther}, {300, &kOther}};
constexpr LqStringResource kStrings[] = {{11, u"Status:"}};
const LqModuleResources kModule{kStrings, 1, kDialogs, 3};
const LqModuleResources kTextsOnly{kStrings, 1};

TEST(Dialog, CreatedFromTheModulesResourceById) {
  const HWND dialog =
      CreateDialogParamW(LqModuleHandle(kModule), MAKEINTRESOURCEW(1), nullptr, Procedure, 7);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(seenParameter, 7);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(TextOf(dialog, 1000), u"Status:");
  EXPECT_NE(GetDlgItem(dialog, 1002), nullptr);
  EXPECT_TRUE(DestroyWindow(dialog));

  const HWND other =
      CreateDialogParamW(LqModuleHandle(kModule), MAKEINTRESOURCEW(300), nullptr, Procedure, 0);
  ASSERT_NE(other, nullptr);
  WCHAR caption[16];
  GetWindowTextW(other, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"Other");
  // kOther has no WS_VISIBLE, so its dialog exists but stays hidden.
  EXPECT_FALSE(IsWindowVisible(other));
  EXPECT_TRUE(DestroyWindow(other));
  EXPECT_EQ(LqDialogCount(), 0u);
}

TEST(Dialog, TemplateThatTheModuleLacksGivesNoWindow) {
  const struct {
    const char* what;
    const LqModuleResources* module;
    LPCWSTR name;
    DWORD error;
  } cases[] = {
      {"id between two dialogs", &kModule, MAKEINTRESOURCEW(4), ERROR_RESOURCE_NAME_NOT_FOUND},
      {"id past the last dialog", &kModule, MAKEINTRESOURCEW(301), ERROR_RESOURCE_NAME_NOT_FOUND},
      {"id 0", &kModule, MAKEINTRESOURCEW(0), ERROR_RESOURCE_NAME_NOT_FOUND},
      {"name given as a string", &kModule, u"#1", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"module without dialogs", &kTextsOnly, MAKEINTRESOURCEW(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"no module", nullptr, MAKEINTRESOURCEW(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    const HINSTANCE module = c.module == nullptr ? nullptr : LqModuleHandle(*c.module);
    // Primed anew before each of the two calls, so that the code left by the lookup cannot satisfy
    // the check on the creation.
    SetLastError(kPrimed);
    EXPECT_EQ(LqFindDialogTemplate(module, c.name), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    SetLastError(kPrimed);
    EXPECT_EQ(CreateDialogParamW(module, c.name, nullptr, Procedure, 0), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(LqDialogCount(), 0u);
}

TEST(Dialog, MakeIntResourceKeepsTheLow16Bits) {
  EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCEW(65535)));
  EXPECT_EQ(MAKEINTRESOURCEW(0x10005), MAKEINTRESOURCEW(5));
  EXPECT_FALSE(IS_INTRESOURCE(u"#1"));
  // 0x10005 is cut to 5, so this finds the second entry of kDialogs.
  EXPECT_EQ(LqFindDialogTemplate(LqModuleHandle(kModule), MAKEINTRESOURCEW(0x10005)), &kOther);
}

}  // namespace

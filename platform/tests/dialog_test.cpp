#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr LqDialogItem kItems[] = {
    {1000, u"Static", u"label", WS_CHILD | WS_VISIBLE, 6, 3, 23, 8},
    {1002, u"msctls_progress32", u"", WS_CHILD | WS_VISIBLE, 4, 27, 222, 9},
};
constexpr LqDialogTemplate kTemplate = {
    WS_POPUP | WS_VISIBLE | DS_SETFOREGROUND, 0, 0, 100, 40, u"", 9, u"Tahoma", kItems, 2};

LPARAM seenParameter = 0;
int destroyed = 0;

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    seenParameter = lParam;
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    SetDlgItemTextW(dialog, 1000, u"Status:");
    return TRUE;
  }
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
  SendMessageW(bar, PBM_SETPOS, 99, 0);
  EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, 7, 0), TRUE);
  EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, 8, 0), FALSE);
  SendMessageW(dialog, WM_COMMAND, 7, 0);  // kept inside the range
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);

  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(LqDialogCount(), 0u);
}

}  // namespace

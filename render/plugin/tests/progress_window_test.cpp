/*
 * Creates a progress window for each test and checks the dialog template behind it, its starting
 * state and its answers to WM_COMMAND. The fixture owns the window, and the tests read it back
 * through its dialog items. Commands are sent as messages or passed straight to the window
 * procedure; both act on the same window, so their effects add up within a test.
 */
#include "render/plugin/progress_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform_testing/temp_prefix.h"
#include "settings/texts.h"

namespace {

class ProgressWindowTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // Set before the window is created, because the tests compare its texts with the English ones.
    SetLanguage("0x0409");
    window_ = CreateProgressWindow(TextModule(), &devobj_);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // A failed assertion in SetUp skips the test body but still runs this; IsWindow is false for
    // the null handle left then.
    if (IsWindow(window_)) DestroyWindow(window_);
    TempPrefixTest::TearDown();
  }
  std::u16string Text(int id) {
    WCHAR buffer[128];
    GetDlgItemTextW(window_, id, buffer, 128);
    return buffer;
  }
  LRESULT Position() { return SendDlgItemMessageW(window_, kProgressBarId, PBM_GETPOS, 0, 0); }

  int devobj_ = 0;
  HWND window_ = nullptr;
};

TEST_F(ProgressWindowTest, TemplateOfDialogOne) {
  const LqDialogTemplate* found = LqFindDialogTemplate(TextModule(), MAKEINTRESOURCEW(1));
  ASSERT_NE(found, nullptr);
  const LqDialogTemplate& dialog = *found;
  EXPECT_EQ(dialog.cx, 231);
  EXPECT_EQ(dialog.cy, 39);
  // WS_CAPTION is two bits, so zero means neither the border nor the dialog frame bit is set.
  EXPECT_EQ(dialog.style & WS_CAPTION, 0u);
  const DWORD wanted = WS_POPUP | WS_VISIBLE | DS_CENTER | DS_MODALFRAME | DS_SETFONT;
  EXPECT_EQ(dialog.style & wanted, wanted);
  EXPECT_EQ(std::u16string(dialog.typeface), u"Tahoma");
  EXPECT_EQ(dialog.pointSize, 9);
  // Fatal on a mismatch, since the loop below indexes three items.
  ASSERT_EQ(dialog.itemCount, 3u);
  struct Expected {
    int id;
    std::u16string windowClass;
    SHORT x, y, cx, cy;
  };
  const Expected items[] = {{1000, u"Static", 6, 3, 23, 8},
                            {1001, u"Static", 6, 12, 200, 8},
                            {1002, u"msctls_progress32", 4, 27, 222, 9}};
  for (std::size_t i = 0; i < 3; ++i) {
    const LqDialogItem& item = dialog.items[i];
    EXPECT_EQ(item.id, items[i].id);
    EXPECT_EQ(std::u16string(item.windowClass), items[i].windowClass);
    EXPECT_EQ(item.x, items[i].x);
    EXPECT_EQ(item.y, items[i].y);
    EXPECT_EQ(item.cx, items[i].cx);
    EXPECT_EQ(item.cy, items[i].cy);
  }
}

TEST_F(ProgressWindowTest, StartsWithItsTextsAndAnEmptyBar) {
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(LqForegroundWindow(), window_);
  EXPECT_EQ(GetWindowLongPtrW(window_, DWLP_USER), reinterpret_cast<LONG_PTR>(&devobj_));
  EXPECT_EQ(Text(kProgressLabelId), u"Status:");
  EXPECT_EQ(Text(kProgressStateId), u"    Driver is processing image, please wait...");
  // TRUE asks for the lower limit of the range, FALSE for the upper one.
  EXPECT_EQ(SendDlgItemMessageW(window_, kProgressBarId, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendDlgItemMessageW(window_, kProgressBarId, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(Position(), 0);
}

TEST_F(ProgressWindowTest, CommandsMoveTheBarAndChangeTheState) {
  // The procedure says which commands it handled; SendMessageW answers with the dialog's
  // message result, as on the target.
  EXPECT_EQ(ProgressWindowProcedure(window_, WM_COMMAND, 1002, 0), TRUE);
  EXPECT_EQ(SendMessageW(window_, WM_COMMAND, 1002, 0), 0);
  // Two commands with 0 have run by now, one direct and one sent, taking the bar from 0 to 2: 0
  // advances it, while 57 below is a position.
  EXPECT_EQ(Position(), 2);
  SendMessageW(window_, WM_COMMAND, 1002, 57);
  EXPECT_EQ(Position(), 57);
  SendMessageW(window_, WM_COMMAND, 1002, -1);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(ProgressWindowProcedure(window_, WM_COMMAND, 1001, 123), TRUE);
  EXPECT_EQ(Text(kProgressStateId), u"    Driver is outputting data to printer, please wait...");
  // No item of the dialog has id 1003; FALSE leaves a message to the default dialog handling.
  EXPECT_EQ(ProgressWindowProcedure(window_, WM_COMMAND, 1003, 0), FALSE);
  EXPECT_EQ(ProgressWindowProcedure(window_, WM_SETTEXT, 0, 0), FALSE);
}

}  // namespace

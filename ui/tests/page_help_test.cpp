// Context help of the "Output" page: F1 and the context menu on a control name its topic in
// the driver's help file; the sheet's help button opens the contents.
#include "ui/page_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/property_page.h"
#include "platform_testing/temp_prefix.h"
#include "ui/output_page.h"

namespace {

// Runs OutputPageProc on a dialog built in memory, with a bare static control for each id in
// kControls, so tests can send it the messages a sheet would. DestroyWindow comes before the base
// class's TearDown.
class PageHelpTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    for (int id : kControls) {
      items_.push_back({id, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10});
    }
    // The template points into items_, so it is set up after the loop: a later push_back could
    // move the items.
    const LqDialogTemplate dialog = {WS_CHILD, 0, 0,       552,           361,
                                     u"",      0, nullptr, items_.data(), items_.size()};
    page_.dwSize = sizeof page_;
    page_.pfnDlgProc = OutputPageProc;
    // The last argument reaches OutputPageProc as the lParam of WM_INITDIALOG. page_ is a member,
    // so the pointer stays good while the dialog lives.
    dialog_ = CreateDialogIndirectParamW(nullptr, &dialog, nullptr, OutputPageProc,
                                         reinterpret_cast<LPARAM>(&page_));
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    TempPrefixTest::TearDown();
  }
  static constexpr int kControls[] = {1000, 1001, 1002, 1027, 1037, 1044, 1045, 1058, 1059,
                                      1060, 1061, 1016, 1017, 1023, 1062, 1066, 1067, 1083,
                                      1095, 1099, 1104, 1110, 1112, 1139, 1162, 1165};

  std::vector<LqDialogItem> items_;
  PROPSHEETPAGEW page_{};
  HWND dialog_ = nullptr;
};

const std::u16string kHelpFile = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\lqusb.hlp";

TEST_F(PageHelpTest, EachControlOpensItsTopic) {
  struct Case {
    int control;
    LONG topic;  // -1: the table says the control has no help; 0: not in the table
  };
  const Case cases[] = {
      {1000, 1168}, {1001, 1169}, {1002, 1152}, {1027, 1152}, {1037, 1153}, {1044, 1155},
      {1045, 1188}, {1058, 1154}, {1059, 1156}, {1060, 1157}, {1061, 1173}, {1016, 1174},
      {1017, 1151}, {1023, 1151}, {1062, -1},   {1066, -1},   {1067, 1175}, {1083, 1187},
      {1095, 1180}, {1099, 1170}, {1104, 1158}, {1110, -1},   {1112, 1184}, {1139, 0},
      {1162, 1167}, {1165, 1161},
  };
  for (const Case& c : cases) {
    // An id missing from kControls gives null here, and the assertion ends the whole test, so a
    // new case needs its id in both lists.
    HWND control = GetDlgItem(dialog_, c.control);
    ASSERT_NE(control, nullptr) << c.control;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = c.control;
    info.hItemHandle = control;
    // A dialog answers a message it handled with its message result; the request shows it
    // was handled.
    SendMessageW(dialog_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    LqHelpRequest help = LqLastHelpRequest();
    EXPECT_EQ(help.file, kHelpFile);
    EXPECT_EQ(help.command, HELP_WM_HELP);
    EXPECT_EQ(help.controlId, c.control);
    EXPECT_EQ(help.topic, c.topic) << c.control;

    // WM_CONTEXTMENU passes just the window, so the page has to work out the id itself. The topic
    // matches the one from F1; the different command is what proves a new request was recorded.
    SendMessageW(dialog_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), 0);
    help = LqLastHelpRequest();
    EXPECT_EQ(help.command, HELP_CONTEXTMENU);
    EXPECT_EQ(help.topic, c.topic) << c.control;
  }
}

TEST_F(PageHelpTest, HelpButtonOpensTheContents) {
  // Requests from earlier tests may already be counted, so the difference is checked and not the
  // total.
  const SIZE_T before = LqLastHelpRequest().count;
  PSHNOTIFY notify{};
  notify.hdr.code = PSN_HELP;
  SendMessageW(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  const LqHelpRequest help = LqLastHelpRequest();
  EXPECT_EQ(help.count, before + 1);
  EXPECT_EQ(help.file, kHelpFile);
  EXPECT_EQ(help.command, HELP_FINDER);
}

TEST(PageHelpTable, EveryControlOnceAndClosedByZeroPair) {
  // The table is a flat run of id and topic pairs. An even count of at least 2 keeps the index
  // count - 2 inside it.
  ASSERT_EQ(kOutputPageHelpIdCount % 2, 0u);
  ASSERT_GE(kOutputPageHelpIdCount, 2u);
  EXPECT_EQ(kOutputPageHelpIds[kOutputPageHelpIdCount - 2], 0u);
  EXPECT_EQ(kOutputPageHelpIds[kOutputPageHelpIdCount - 1], 0u);
  std::vector<DWORD> seen;
  // The bound leaves out the closing pair: with a count of 6, i takes 0 and 2.
  for (std::size_t i = 0; i + 2 < kOutputPageHelpIdCount; i += 2) {
    const DWORD id = kOutputPageHelpIds[i];
    EXPECT_TRUE(id >= 1000 && id <= 1165) << id;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
    seen.push_back(id);
  }
}

}  // namespace

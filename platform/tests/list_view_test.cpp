// The list view in report mode and the system menu, as the output program's window uses
// them and a person drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/listview.h"
#include "platform/menu.h"
#include "platform/window_tree.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr int kList = 300;
const LqDialogItem kItems[] = {
    {kList, u"SysListView32", u"",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 10,
     157, 83, WS_EX_CLIENTEDGE},
};
// The last value is the number of entries in kItems and has to grow with that array.
const LqDialogTemplate kTemplate = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                    0,
                                    0,
                                    180,
                                    100,
                                    u"Devices",
                                    0,
                                    nullptr,
                                    kItems,
                                    1};

// The defaulted comparison lets a test match a whole vector of notices at once, so a missing,
// extra or reordered notice fails it.
struct Notice {
  int item;
  UINT oldState;
  UINT newState;
  bool operator==(const Notice&) const = default;
};
// These two logs are globals because Procedure is a plain function that cannot reach the fixture.
// SetUp empties both, so nothing carries over from one test to the next.
std::vector<Notice> notices;
std::vector<UINT_PTR> commands;

INT_PTR Procedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // The cast comes before the code is known. That works because hdr is the first member of
    // NMLISTVIEW; the list view fields are read only once the code is LVN_ITEMCHANGED.
    const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (notice->hdr.code == LVN_ITEMCHANGED) {
      notices.push_back({notice->iItem, notice->uOldState, notice->uNewState});
    }
    return TRUE;
  }
  if (message == WM_SYSCOMMAND) {
    commands.push_back(wParam);
    // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
    // before comparing. TRUE claims the About item, 16; FALSE leaves the other commands to the
    // default handling, which then minimizes or closes the window.
    return (wParam & 0xFFF0) == 16 ? TRUE : FALSE;
  }
  return FALSE;
}

class ListViewTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    notices.clear();
    commands.clear();
    dialog_ = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 0);
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, kList);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed to make the dialog, and a window that is already gone
    // must not be destroyed again.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    TempPrefixTest::TearDown();
  }
  // Adds the four columns, then the styles, then the rows. A row needs at least one text, since
  // texts[0] is read unchecked, but may have fewer than four. The columns are added on each call,
  // so a test calls this once.
  void Fill(std::initializer_list<std::vector<std::u16string>> rows) {
    const char16_t* titles[] = {u"ID", u"Flag", u"Version", u"Kernel Version"};
    const int widths[] = {50, 35, 55, 85};
    for (int i = 0; i < 4; ++i) {
      LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT,
                       LVCFMT_LEFT,
                       widths[i],
                       const_cast<LPWSTR>(titles[i]),
                       0,
                       0,
                       0,
                       0};
      SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&column));
    }
    // A mask of 0 in wParam means that the styles in lParam are applied as a whole. With
    // LVS_EX_CHECKBOXES on, a row carries state image 1 when clear and 2 when ticked.
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    int row = 0;
    for (const auto& texts : rows) {
      LVITEMW item{LVIF_TEXT, row, 0, 0, 0, const_cast<LPWSTR>(texts[0].c_str()), 0, 0, 0, 0};
      SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      // Inserting an item sets only its first column, so the other texts follow one by one, from
      // subitem 1.
      for (std::size_t k = 1; k < texts.size(); ++k) {
        LVITEMW sub{
            LVIF_TEXT, row, static_cast<int>(k), 0, 0, const_cast<LPWSTR>(texts[k].c_str()), 0, 0,
            0,         0};
        SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&sub));
      }
      ++row;
    }
    // Filling may raise notices of its own; dropping them here leaves a test with only the changes
    // it makes.
    notices.clear();
  }
  RECT Row(int item) {
    // LVM_GETITEMRECT reads the wanted part of the row from rect.left and then overwrites the
    // rectangle, so LVIR_BOUNDS has to sit in the first field.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
  // Clicks at x from the list's left edge, halfway down the row. Both window rectangles are in
  // screen coordinates, so their difference places the list within the dialog, and the row's own
  // offset is added to that.
  bool ClickRow(int item, LONG x) {
    RECT dialogRect{};
    RECT listRect{};
    GetWindowRect(dialog_, &dialogRect);
    GetWindowRect(list_, &listRect);
    const RECT row = Row(item);
    return LqClickAt(dialog_, {listRect.left - dialogRect.left + x,
                               listRect.top - dialogRect.top + (row.top + row.bottom) / 2});
  }
  // The mask keeps only the state image bits, so a row's selection or focus cannot disturb the
  // comparison. Image 2 is the ticked box, 0x2000 once shifted.
  bool Ticked(int item) {
    return SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK) ==
           INDEXTOSTATEIMAGEMASK(2);
  }

  HWND dialog_ = nullptr;
  HWND list_ = nullptr;
};

constexpr UINT kSelectedFocused = LVIS_SELECTED | LVIS_FOCUSED;

TEST_F(ListViewTest, RowsHoldTheirTextsAndTheHeaderItsTitles) {
  Fill({{u"001", u"A", u"1.02", u"K1.00"}, {u"002", u" ", u"1.03", u"K1.01"}});
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 2);
  WCHAR text[80];
  // LVM_GETITEMTEXTW takes the row from wParam, so the 0 in iItem does not count: this reads
  // column 3 of row 1.
  LVITEMW item{LVIF_TEXT, 0, 3, 0, 0, text, 80, 0, 0, 0};
  SendMessageW(list_, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(text), u"K1.01");
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
  HDITEMW title{HDI_TEXT, 0, text, nullptr, 80, 0, 0};
  SendMessageW(header, HDM_GETITEMW, 3, reinterpret_cast<LPARAM>(&title));
  EXPECT_EQ(std::u16string(text), u"Kernel Version");
  // Rows lie below the header, across all columns.
  const RECT second = Row(1);
  // The header takes 20 pixels and row 0 another 17, so row 1 starts at 37. Its right edge is the
  // sum of the widths in Fill, 225, and changes with them.
  EXPECT_EQ(second.top, 20 + 17);
  EXPECT_EQ(second.right, 50 + 35 + 55 + 85);
  EXPECT_GE(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0), 4);
  EXPECT_FALSE(Ticked(0));
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, APersonTicksAndSelectsRowsAndEachChangeIsTold) {
  Fill({{u"001"}, {u"002"}, {u"003"}});
  ASSERT_TRUE(ClickRow(1, 30));
  EXPECT_EQ(notices, (std::vector<Notice>{{1, 0, kSelectedFocused}}));
  notices.clear();
  ASSERT_TRUE(ClickRow(2, 30));
  // The row that loses the selection is told before the row that gains it.
  EXPECT_EQ(notices, (std::vector<Notice>{{1, kSelectedFocused, 0}, {2, 0, kSelectedFocused}}));
  notices.clear();
  // The tick box at the row's left ticks without moving the selection.
  ASSERT_TRUE(ClickRow(0, 5));
  EXPECT_TRUE(Ticked(0));
  // A single notice, from image 1 to image 2, and none for row 2, which stays selected.
  EXPECT_EQ(notices,
            (std::vector<Notice>{{0, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)}}));
  // Starting from -1 searches from the first row on.
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  ASSERT_TRUE(ClickRow(0, 5));
  EXPECT_FALSE(Ticked(0));
  // Keys: Up moves the selection, the space bar ticks the focused row.
  notices.clear();
  // Row 2 is still the selected one after both clicks on row 0's box, so Up lands on row 1.
  ASSERT_TRUE(LqPressKey(dialog_, VK_UP));
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  ASSERT_TRUE(LqPressKey(dialog_, VK_SPACE));
  EXPECT_TRUE(Ticked(1));
  // Below the last row nothing is hit.
  notices.clear();
  RECT listRect{};
  RECT dialogRect{};
  GetWindowRect(list_, &listRect);
  GetWindowRect(dialog_, &dialogRect);
  ASSERT_TRUE(LqClickAt(dialog_, {listRect.left - dialogRect.left + 30,
                                  listRect.top - dialogRect.top + Row(2).bottom + 10}));
  EXPECT_TRUE(notices.empty());
  // The program's changes are told as well.
  LVITEMW clear{};
  // state stays 0, so only the selected bit is cleared, and the index -1 applies this to every
  // row. Row 1 is also focused and ticked, but its notice carries just the bit that changed.
  clear.stateMask = LVIS_SELECTED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  EXPECT_EQ(notices, (std::vector<Notice>{{1, LVIS_SELECTED, 0}}));
  std::vector<LqWindowState> states;
  LqWalkWindows(dialog_, [&](const LqWindowState& s) { states.push_back(s); });
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[1].windowClass, u"SysListView32");
  EXPECT_EQ(states[1].exStyle, WS_EX_CLIENTEDGE);
  const auto ticked = std::find_if(states[1].state.begin(), states[1].state.end(),
                                   [](const auto& p) { return p.first == "ticked"; });
  ASSERT_NE(ticked, states[1].state.end());
  // One digit for each row: row 0 was ticked and cleared again, row 1 was ticked with the space
  // bar, row 2 never.
  EXPECT_EQ(ticked->second, u"010");
}

TEST_F(ListViewTest, SystemMenuKeepsWhatTheWindowLeavesInIt) {
  const HMENU menu = GetSystemMenu(dialog_, FALSE);
  ASSERT_NE(menu, nullptr);
  // Asking again gives the same menu, so the edits below add up on one handle.
  EXPECT_EQ(GetSystemMenu(dialog_, FALSE), menu);
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 16, u"About(&A)..."));
  for (const UINT_PTR id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_CLOSE}) {
    EXPECT_TRUE(DeleteMenu(menu, static_cast<UINT>(id), MF_BYCOMMAND));
  }
  EXPECT_FALSE(DeleteMenu(menu, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND));
  // Seven items plus About less the five deleted leaves three: Minimize, the separator and About,
  // which is therefore at position 2.
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 2), 16u);
  WCHAR text[32];
  // The length counts the ampersand but not the terminating null.
  EXPECT_EQ(GetMenuStringW(menu, 16, text, 32, MF_BYCOMMAND), 12);
  EXPECT_EQ(std::u16string(text), u"About(&A)...");
  EXPECT_TRUE(DrawMenuBar(dialog_));
  // A person can choose what is there, and nothing else; without Close the caption's
  // close button does nothing.
  EXPECT_TRUE(LqChooseSystemMenuItem(dialog_, 16));
  EXPECT_FALSE(LqCloseWindow(dialog_));
  EXPECT_TRUE(LqChooseSystemMenuItem(dialog_, static_cast<UINT>(SC_MINIMIZE)));
  // The refused close sent no command at all.
  EXPECT_EQ(commands, (std::vector<UINT_PTR>{16, SC_MINIMIZE}));
  EXPECT_TRUE(IsIconic(dialog_));
  // Going back to the standard menu brings Close back.
  EXPECT_EQ(GetSystemMenu(dialog_, TRUE), nullptr);
  EXPECT_TRUE(LqCloseWindow(dialog_));
  EXPECT_EQ(commands.back(), SC_CLOSE);
}

}  // namespace

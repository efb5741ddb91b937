// Combo boxes, list boxes, up-down controls and tooltips, driven as a person drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/listbox.h"
#include "platform/tooltip.h"
#include "platform/updown.h"
#include "platform/window_tree.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr int kPower = 200;
constexpr int kQuality = 201;
constexpr int kFiles = 202;
constexpr int kSorted = 203;
constexpr int kOffset = 204;
constexpr int kSpin = 205;
constexpr int kLabel = 206;

// The order matters: UDS_AUTOBUDDY makes the up-down take the control before it as its buddy, so
// kSpin must directly follow kOffset. It is also the order Tab follows. Positions and sizes are in
// dialog units, not pixels.
const LqDialogItem kItems[] = {
    {kPower, u"ComboBox", u"", kChild | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 10, 10, 40, 74},
    {kQuality, u"ComboBox", u"", kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 10, 40, 74},
    {kFiles, u"ListBox", u"", kChild | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 110, 10, 70, 40},
    {kSorted, u"ListBox", u"", kChild | WS_TABSTOP, 110, 60, 70, 40},
    {kOffset, u"Edit", u"", kChild | WS_TABSTOP, 10, 100, 40, 12},
    {kSpin, u"msctls_updown32", u"",
     kChild | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 10, 12},
    {kLabel, u"Static", u"Speed", kChild, 60, 100, 40, 8},
};
const LqDialogTemplate kTemplate = {
    WS_POPUP | WS_VISIBLE,           0, 0, 200, 130, u"Lists", 0, nullptr, kItems,
    sizeof kItems / sizeof kItems[0]};

// The log of what the dialog procedure was told, in order of arrival. It is shared by all tests
// here, so SetUp clears it, and tests clear it again before a step whose exact messages they
// compare.
std::vector<std::string> heard;
// What the procedure answers to UDN_DELTAPOS: 0 lets the step happen, any other value stops it.
LONG_PTR refuseDelta = 0;

// Turns notifications into short strings in heard, so tests can compare whole sequences. It also
// plays the program's part where a control waits for an answer: it allows or refuses an up-down
// step and supplies tooltip text.
INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    heard.push_back("command " + std::to_string(LOWORD(wParam)) + " " +
                    std::to_string(HIWORD(wParam)));
    return TRUE;
  }
  if (message == WM_VSCROLL) {
    // The high word carries the position as 16 bits. Without the cast to SHORT, -80 would be
    // logged as 65456.
    heard.push_back("vscroll " + std::to_string(LOWORD(wParam)) + " " +
                    std::to_string(static_cast<SHORT>(HIWORD(wParam))));
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == UDN_DELTAPOS) {
      const auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
      heard.push_back("delta " + std::to_string(change->iPos) + " " +
                      std::to_string(change->iDelta));
      // A dialog procedure's return value only says that the message was handled; the answer the
      // control reads has to be stored in DWLP_MSGRESULT.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refuseDelta);
    } else if (header->code == TTN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      // The text ends in the last decimal digit of the tool's id, so an id of 1234 gives "tip of
      // 4". This shows that the id reached the owner intact.
      std::u16string text =
          u"tip of " + std::u16string(1, static_cast<char16_t>(u'0' + header->idFrom % 10));
      std::copy(text.begin(), text.end(), info->szText);
      info->szText[text.size()] = 0;
      heard.push_back("tip");
    } else if (header->code == TTN_SHOW || header->code == TTN_POP) {
      heard.push_back(header->code == TTN_SHOW ? "show" : "pop");
    }
    return TRUE;
  }
  return FALSE;
}

// Builds the string Procedure logs for a WM_COMMAND, so the two formats must stay the same.
// Code(kQuality, 1) is "command 201 1".
std::string Code(int id, WORD code) {
  return "command " + std::to_string(id) + " " + std::to_string(code);
}

std::u16string TextOf(HWND window) {
  WCHAR buffer[128];
  GetWindowTextW(window, buffer, 128);
  return buffer;
}

// Creates the dialog anew for each test and offers helpers that find a control by id, fill it,
// click in it and search the log.
class ListControlsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    dialog_ = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 0);
    ASSERT_NE(dialog_, nullptr);
    // Cleared after creation, so anything the controls report while being set up is not taken for
    // a result of the test.
    heard.clear();
    refuseDelta = 0;
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // Destroying the dialog must also take it off the layer's list of dialogs; one left over would
    // be counted in the next test as well.
    EXPECT_EQ(LqDialogCount(), 0u);
    TempPrefixTest::TearDown();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  void Add(int id, UINT message, const char16_t* text) {
    SendMessageW(Item(id), message, 0, reinterpret_cast<LPARAM>(text));
  }
  // A click at a point of a control, in its own pixels.
  bool ClickIn(int id, LONG x, LONG y) {
    // Both rectangles are in screen coordinates, while LqClickAt wants a point relative to the
    // dialog. With the dialog at 100 and the control at 120, x = 5 becomes 25.
    RECT dialogRect{};
    RECT rect{};
    GetWindowRect(dialog_, &dialogRect);
    GetWindowRect(Item(id), &rect);
    return LqClickAt(dialog_, {rect.left - dialogRect.left + x, rect.top - dialogRect.top + y});
  }
  bool Heard(const std::string& what) const {
    return std::find(heard.begin(), heard.end(), what) != heard.end();
  }

  HWND dialog_ = nullptr;
};

TEST_F(ListControlsTest, ComboEntriesCarryDataAndFollowTheProgram) {
  const HWND combo = Item(kPower);
  for (const char16_t* text : {u"10", u"20", u"30"}) Add(kPower, CB_ADDSTRING, text);
  // Entry i carries (i + 1) * 10, the same number as its text, so index 2 answers 30 and index 3
  // is past the end.
  for (WPARAM i = 0; i < 3; ++i)
    SendMessageW(combo, CB_SETITEMDATA, i, static_cast<LPARAM>(i + 1) * 10);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 30);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(TextOf(combo), u"20");
  // A start of -1 searches from the first entry.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(u"30")),
            2);
  // The search starts after entry 2, the last one, so it must wrap round to find "10" at index 0.
  // CB_FINDSTRING accepts a prefix, so "1" is enough.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, 2, reinterpret_cast<LPARAM>(u"1")), 0);
  // An index out of range fails and also clears the selection, so entry 1 is no longer current
  // afterwards.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
  // A number that is no entry goes into the field as typed text.
  SetDlgItemInt(dialog_, kPower, 750, TRUE);
  EXPECT_EQ(GetDlgItemInt(dialog_, kPower, nullptr, FALSE), 750u);
  // The answer is the number of entries left. The others move up, which is why index 0 is "20"
  // below.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
  WCHAR text[16];
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 2);
  EXPECT_EQ(std::u16string(text), u"20");
  // The program's changes are not the user's: nothing was notified.
  EXPECT_TRUE(heard.empty());
}

TEST_F(ListControlsTest, APersonPicksFromTheListOrTypesIntoTheField) {
  for (const char16_t* text : {u"0", u"1", u"2", u"3"}) Add(kQuality, CB_ADDSTRING, text);
  // Click the closed list open, then an entry of the open list.
  ASSERT_TRUE(ClickIn(kQuality, 5, 5));
  EXPECT_EQ(SendMessageW(Item(kQuality), CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_TRUE(Heard(Code(kQuality, CBN_DROPDOWN)));
  heard.clear();
  RECT client{};
  GetClientRect(Item(kQuality), &client);
  // The open list starts right below the closed field, and its rows are 13 pixels high. The click
  // lands at 20 + 26 + 3 = 49, which is 29 pixels into the list and so in the third row, index 2.
  const LONG closed = 20;  // 12 dialog units
  ASSERT_TRUE(ClickIn(kQuality, 5, closed + 13 * 2 + 3));
  EXPECT_EQ(SendMessageW(Item(kQuality), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(Item(kQuality)), u"2");
  // The whole log is compared, so both the order and the absence of further notifications are
  // checked. The list is told closed only after the choice is reported.
  EXPECT_EQ(heard,
            (std::vector<std::string>{Code(kQuality, CBN_SELCHANGE), Code(kQuality, CBN_SELENDOK),
                                      Code(kQuality, CBN_CLOSEUP)}));
  // Closed, the list no longer lies under the field: the click goes to the list box below.
  heard.clear();
  EXPECT_EQ(SendMessageW(Item(kQuality), CB_GETDROPPEDSTATE, 0, 0), FALSE);
  // Down selects the next entry.
  ASSERT_TRUE(LqPressKey(dialog_, VK_DOWN));
  // The combo still has the focus from the click, so the key moves its selection from 2 to 3
  // without opening the list.
  EXPECT_EQ(SendMessageW(Item(kQuality), CB_GETCURSEL, 0, 0), 3);
  EXPECT_TRUE(Heard(Code(kQuality, CBN_SELCHANGE)));

  // The drop-down's field takes typing; the combo reports it as its own.
  heard.clear();
  // The field is a child window of the combo, not of the dialog, so it is looked up in the combo
  // by kComboEditId.
  ASSERT_TRUE(LqClick(GetDlgItem(Item(kPower), kComboEditId)));
  ASSERT_TRUE(LqTypeText(dialog_, u"4000"));
  EXPECT_EQ(GetDlgItemInt(dialog_, kPower, nullptr, FALSE), 4000u);
  // One change is reported for each of the four characters typed, under the combo's id and not the
  // inner field's.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Code(kPower, CBN_EDITCHANGE)), 4);
  EXPECT_TRUE(Heard(Code(kQuality, CBN_KILLFOCUS)));
  EXPECT_TRUE(Heard(Code(kPower, CBN_SETFOCUS)));
  // Tab leaves the combo for the next control.
  ASSERT_TRUE(LqPressKey(dialog_, VK_TAB));
  EXPECT_EQ(GetFocus(), Item(kQuality));
}

TEST_F(ListControlsTest, ListBoxSortsAndReportsTheUsersSelectionOnly) {
  const HWND files = Item(kFiles);
  // Sorting ignores case: C.JOB comes last, although a plain comparison of character codes would
  // put the capital C first.
  for (const char16_t* text : {u"b.txt", u"C.JOB", u"a.txt"}) Add(kFiles, LB_ADDSTRING, text);
  WCHAR text[32];
  SendMessageW(files, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"a.txt");
  SendMessageW(files, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"C.JOB");
  SendMessageW(files, LB_SETCURSEL, 1, 0);
  EXPECT_TRUE(heard.empty());
  // A click on the third row selects it and notifies.
  ASSERT_TRUE(ClickIn(kFiles, 5, 13 * 2 + 4));
  // The click at y = 30 falls in the row from 26 to 38, index 2.
  EXPECT_EQ(SendMessageW(files, LB_GETCURSEL, 0, 0), 2);
  // The focus moves before the selection does, so LBN_SETFOCUS is heard first.
  EXPECT_EQ(heard,
            (std::vector<std::string>{Code(kFiles, LBN_SETFOCUS), Code(kFiles, LBN_SELCHANGE)}));
  ASSERT_TRUE(LqPressKey(dialog_, VK_UP));
  EXPECT_EQ(SendMessageW(files, LB_GETCURSEL, 0, 0), 1);
  // Deleting the selected entry leaves no selection; LB_SETCURSEL -1 answers LB_ERR.
  SendMessageW(files, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageW(files, LB_GETCURSEL, 0, 0), -1);
  // LB_ERR is the normal answer to clearing the selection, so it can't be taken as a sign of
  // failure here.
  EXPECT_EQ(SendMessageW(files, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  // Without LBS_SORT entries keep their order; without LBS_NOTIFY nothing is told.
  for (const char16_t* t : {u"z", u"a"}) Add(kSorted, LB_ADDSTRING, t);
  SendMessageW(Item(kSorted), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"z");
  heard.clear();
  // y = 17 lies in the second row, which is "a" because the entries were not sorted.
  ASSERT_TRUE(ClickIn(kSorted, 5, 13 + 4));
  EXPECT_EQ(SendMessageW(Item(kSorted), LB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(Heard(Code(kSorted, LBN_SELCHANGE)));
}

TEST_F(ListControlsTest, DirectoryListingKeepsToTheAskedAttributes) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\JOBS", nullptr));
  // The leading dot is what makes the third file count as hidden; it is created with the same
  // attributes as the other two.
  const char16_t* names[] = {u"C:\\JOBS\\one.txt", u"C:\\JOBS\\two.txt", u"C:\\JOBS\\.hidden"};
  for (const char16_t* name : names) {
    HANDLE file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  ASSERT_TRUE(CreateDirectoryW(u"C:\\JOBS\\sub", nullptr));
  // The second case adds the bits 0x06 to the first and gains only .hidden. The third adds
  // DDL_DIRECTORY and gains the subfolder, shown in brackets and sorted ahead of the names.
  const struct {
    UINT type;
    std::vector<std::u16string> listed;
  } cases[] = {
      {0x21, {u"one.txt", u"two.txt"}},
      {0x27, {u".hidden", u"one.txt", u"two.txt"}},
      {0x21 | DDL_DIRECTORY, {u"[sub]", u"one.txt", u"two.txt"}},
  };
  for (const auto& c : cases) {
    // Filled anew for each case, since DlgDirListW takes a writable buffer and may change the path
    // in it.
    WCHAR spec[MAX_PATH] = u"C:\\JOBS\\";
    ASSERT_TRUE(DlgDirListW(dialog_, spec, kFiles, 0, c.type));
    std::vector<std::u16string> listed;
    // The same list box serves each case, so the exact comparison below also proves that a new
    // listing replaces the old one.
    const auto count = SendMessageW(Item(kFiles), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[MAX_PATH];
      SendMessageW(Item(kFiles), LB_GETTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(text));
      listed.emplace_back(text);
    }
    EXPECT_EQ(listed, c.listed) << c.type;
  }
  WCHAR missing[MAX_PATH] = u"C:\\NONE\\";
  EXPECT_FALSE(DlgDirListW(dialog_, missing, kFiles, 0, 0x21));
}

TEST_F(ListControlsTest, UpDownStepsItsBuddyAndTellsTheParent) {
  const HWND spin = Item(kSpin);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), Item(kOffset));
  // Aligned inside the buddy's right edge, which narrows by the spin's width.
  RECT buddy{};
  RECT self{};
  GetWindowRect(Item(kOffset), &buddy);
  GetWindowRect(spin, &self);
  // The up-down's own position in kItems is 0, 0, so it ends up here only by aligning itself to
  // the buddy.
  EXPECT_EQ(self.left, buddy.right);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(-80), 80);
  // One step above the lower limit, so the first click down reaches the end of the range and the
  // second has nowhere to go.
  SendMessageW(spin, UDM_SETPOS32, 0, -79);
  EXPECT_EQ(TextOf(Item(kOffset)), u"-79");
  heard.clear();
  // The parent is asked first, with the old position -79 and the step -1. Only then does the
  // edit's text change, and the scroll message follows with the new position -80. The closing
  // "vscroll 8 0" marks the end of the scrolling.
  ASSERT_TRUE(ClickIn(kSpin, 3, 17));  // lower half: down
  // The buddy's new text is a change of the edit, which it reports as such.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"delta -79 -1", Code(kOffset, EN_UPDATE),
                                      Code(kOffset, EN_CHANGE), "vscroll 4 -80", "vscroll 8 0"}));
  EXPECT_EQ(TextOf(Item(kOffset)), u"-80");
  ASSERT_TRUE(ClickIn(kSpin, 3, 17));  // held at the end
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), -80);
  // A typed number is read back before the step; a refused step changes nothing.
  SetWindowTextW(Item(kOffset), u"12");
  // y = 2 is in the upper half, so this steps up. The result 13 comes from the typed 12; the
  // stored position of -80 would have given -79.
  ASSERT_TRUE(ClickIn(kSpin, 3, 2));
  EXPECT_EQ(TextOf(Item(kOffset)), u"13");
  refuseDelta = 1;
  ASSERT_TRUE(ClickIn(kSpin, 3, 2));
  EXPECT_EQ(TextOf(Item(kOffset)), u"13");
  // Text that is no number in range reports an error.
  SetWindowTextW(Item(kOffset), u"500");
  // Starts as FALSE, so TRUE can only come from the control, which finds 500 outside the range -80
  // to 80.
  BOOL failed = FALSE;
  SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
  EXPECT_TRUE(failed);
  // The default range runs from 100 down to 0, and up goes toward 0.
  const HWND plain = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                     dialog_, nullptr, nullptr, nullptr);
  // The low word is the upper limit, 0, and the high word the lower limit, 100.
  EXPECT_EQ(SendMessageW(plain, UDM_GETRANGE, 0, 0), MAKELPARAM(0, 100));
}

TEST_F(ListControlsTest, TooltipAsksItsToolsOwnerForTheTextAndShowsIt) {
  const HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, dialog_,
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND says that uId is a window handle and not a plain number. TTF_SUBCLASS lets the
  // tooltip watch that window's mouse messages itself, so the test needn't relay them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = dialog_;
  info.uId = reinterpret_cast<UINT_PTR>(Item(kLabel));
  // No text is stored with the tool; the tooltip has to ask the window in hwnd through
  // TTN_GETDISPINFOW when it needs one.
  info.lpszText = LPSTR_TEXTCALLBACKW;
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 500);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 500);
  RECT label{};
  RECT dialogRect{};
  GetWindowRect(Item(kLabel), &label);
  GetWindowRect(dialog_, &dialogRect);
  ASSERT_TRUE(
      LqMoveMouse(dialog_, {label.left - dialogRect.left + 2, label.top - dialogRect.top + 2}));
  // The text is fetched before the tip is shown, so the window never appears without it.
  EXPECT_EQ(heard, (std::vector<std::string>{"tip", "show"}));
  EXPECT_TRUE(IsWindowVisible(tip));
  // Built by the same rule as in Procedure, because the label's handle, and so its last digit, can
  // differ from run to run.
  const std::u16string expected =
      u"tip of " + std::u16string(1, static_cast<char16_t>(u'0' + info.uId % 10));
  EXPECT_EQ(TextOf(tip), expected);
  // Moving on over the same tool asks nothing more; leaving it hides the tip.
  ASSERT_TRUE(
      LqMoveMouse(dialog_, {label.left - dialogRect.left + 4, label.top - dialogRect.top + 2}));
  // Still the two entries from the first move: neither a new request for text nor a second show.
  EXPECT_EQ(heard.size(), 2u);
  ASSERT_TRUE(LqMoveMouse(dialog_, {1, 200}));
  EXPECT_EQ(heard.back(), "pop");
  EXPECT_FALSE(IsWindowVisible(tip));
  // Hiding the tip leaves its tool registered.
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

}  // namespace

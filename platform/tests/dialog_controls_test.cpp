// Dialogs and the first controls, driven only by the messages a person's input produces.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/window_tree.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The tests also spell some of these ids out in expected text, such as "command 100 " and "command
// 109 ", so a new value must be changed there too.
constexpr int kName = 100;
constexpr int kCount = 101;
constexpr int kKeep = 102;
constexpr int kOff = 103;
constexpr int kSmall = 104;
constexpr int kLarge = 105;
constexpr int kFine = 106;
constexpr int kCoarse = 107;
constexpr int kFrame = 108;
constexpr int kNotes = 109;

// The order of the items matters. Tab follows it, and the tree walk is checked by index. WS_GROUP
// starts a group that runs up to the next item with WS_GROUP, which makes Small and Large one
// radio group and Fine and Coarse another.
const LqDialogItem kItems[] = {
    {kName, u"Edit", u"", kChild | WS_TABSTOP | WS_GROUP, 10, 10, 80, 12},
    {kCount, u"Edit", u"", kChild | WS_TABSTOP | ES_NUMBER, 10, 26, 40, 12},
    {kKeep, u"Button", u"&Keep", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 42, 60, 10},
    {kOff, u"Button", u"Off", kChild | WS_TABSTOP | WS_DISABLED, 80, 42, 40, 14},
    {kFrame, u"Button", u"Size", kChild | BS_GROUPBOX, 5, 58, 120, 40},
    {kSmall, u"Button", u"Small", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 10, 68, 50,
     10},
    {kLarge, u"Button", u"Large", kChild | BS_AUTORADIOBUTTON, 10, 80, 50, 10},
    {kFine, u"Button", u"Fine", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 70, 68, 40,
     10},
    {kCoarse, u"Button", u"Coarse", kChild | BS_AUTORADIOBUTTON, 70, 80, 40, 10},
    {kNotes, u"Edit", u"fixed", kChild | WS_GROUP | ES_READONLY, 10, 104, 80, 12},
    {IDOK, u"Button", u"OK", kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 130, 10, 50, 14},
    {IDCANCEL, u"Button", u"Cancel", kChild | WS_TABSTOP, 130, 28, 50, 14},
};
const LqDialogTemplate kTemplate = {WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
                                    0,
                                    0,
                                    190,
                                    120,
                                    u"Settings",
                                    8,
                                    u"MS Sans Serif",
                                    kItems,
                                    sizeof kItems / sizeof kItems[0]};

// What the dialog procedure was told, in order: "command id code" or "init".
std::vector<std::string> heard;
// Written by the thread that runs the dialog and polled by the test's thread, hence atomic.
std::atomic<HWND> opened{nullptr};
std::atomic<bool> ownerDisabled{false};  // while the announced dialog started

// A dialog made with the parameter kWatched is announced in `opened`.
constexpr LPARAM kWatched = 1;

// Records what the dialog is told and ends it on OK or Cancel. The id passed to EndDialog is what
// the modal call returns, so the tests expect IDOK or IDCANCEL as results.
INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    heard.push_back("init");
    if (lParam == kWatched) {
      // Noted before `opened` is set, so a thread that sees the handle also finds this settled. A
      // dialog without an owner gives false.
      ownerDisabled = GetParent(dialog) != nullptr && !IsWindowEnabled(GetParent(dialog));
      opened = dialog;
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A click on Keep has 102 in the low word and 0 in the high word, and is stored as "command
    // 102 0".
    heard.push_back("command " + std::to_string(id) + " " + std::to_string(code));
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

std::u16string TextOf(HWND dialog, int id) {
  WCHAR buffer[128];
  GetDlgItemTextW(dialog, id, buffer, 128);
  return buffer;
}

class DialogControlsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    heard.clear();
    opened = nullptr;
  }
  void TearDown() override {
    // A dialog may have ended itself during the test, so the handle is checked first. The count
    // after it then shows whether a test left a dialog behind.
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    EXPECT_EQ(LqDialogCount(), 0u);
    TempPrefixTest::TearDown();
  }
  HWND Open() {
    dialog_ = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 0);
    // Creating the dialog already records "init" and may record focus notices; clearing here lets
    // a test see only what its own input causes.
    heard.clear();
    return dialog_;
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  LRESULT Check(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0); }

  HWND dialog_ = nullptr;
};

std::string Clicked(int id) {
  return "command " + std::to_string(id) + " " + std::to_string(BN_CLICKED);
}

// The commands heard that are clicks (code 0), leaving out focus notices.
std::vector<std::string> Clicks() {
  std::vector<std::string> out;
  for (const std::string& entry : heard) {
    // "command 102 0" passes, while "init" and "command 100 512" do not. The blank is part of the
    // match, since a longer code ending in the digit 0 would otherwise count as a click.
    if (entry.size() > 2 && entry.compare(entry.size() - 2, 2, " 0") == 0) out.push_back(entry);
  }
  return out;
}

TEST_F(DialogControlsTest, ModalDialogRunsItsLoopUntilAButtonEndsIt) {
  const struct {
    const char* what;
    bool useKey;
    UINT key;
    int button;
    INT_PTR result;
  } cases[] = {
      {"OK clicked", false, 0, IDOK, IDOK},
      {"Cancel clicked", false, 0, IDCANCEL, IDCANCEL},
      {"Enter: the default button", true, VK_RETURN, 0, IDOK},
      {"Esc", true, VK_ESCAPE, 0, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    opened = nullptr;
    // This dialog belongs to the test's own thread and owns nothing modal. It is there to show
    // that the modal dialog on the other thread disables its own owner alone.
    const HWND owner = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 0);
    ASSERT_NE(owner, nullptr);
    const HWND ownerOk = GetDlgItem(owner, IDOK);
    // The procedure never ends a dialog with -5, so this value remaining would show that no result
    // was stored.
    std::atomic<INT_PTR> result{-5};
    // The modal loop runs on a thread of its own, as the program's window thread would.
    std::thread window([&] {
      const HWND modalOwner =
          CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, 0);
      // The owner is made on the same thread as the modal dialog, and kWatched makes the procedure
      // announce only this one. When the call returns, the owner must be enabled again, which the
      // next line checks.
      result = DialogBoxIndirectParamW(nullptr, &kTemplate, modalOwner, Procedure, kWatched);
      EXPECT_TRUE(IsWindowEnabled(modalOwner));
      DestroyWindow(modalOwner);
    });
    while (opened.load() == nullptr) std::this_thread::yield();
    const HWND modal = opened.load();
    if (c.useKey) {
      EXPECT_TRUE(LqPressKey(modal, c.key));
    } else {
      EXPECT_TRUE(LqClick(GetDlgItem(modal, c.button)));
    }
    window.join();
    EXPECT_EQ(result.load(), c.result);
    EXPECT_TRUE(ownerDisabled.load());
    EXPECT_FALSE(IsWindow(modal));
    // The other thread's dialogs are untouched; this thread's owner still works.
    EXPECT_TRUE(IsWindowEnabled(ownerOk));
    DestroyWindow(owner);
  }
}

TEST_F(DialogControlsTest, QuitMessageEndsTheModalLoopAndIsPostedAgain) {
  std::atomic<INT_PTR> result{-5};
  std::atomic<bool> quitAgain{false};
  std::thread window([&] {
    result = DialogBoxIndirectParamW(nullptr, &kTemplate, nullptr, Procedure, kWatched);
    MSG message{};
    // The modal loop takes WM_QUIT out of the queue to end itself. If it did not post the message
    // again, with the same 18, the program's outer loop would never learn that it should stop.
    quitAgain =
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && message.wParam == 18;
  });
  while (opened.load() == nullptr) std::this_thread::yield();
  // WM_QUIT is posted to a thread and not to a window, so the thread is looked up from the
  // announced dialog.
  PostThreadMessageW(GetWindowThreadProcessId(opened.load(), nullptr), WM_QUIT, 18, 0);
  window.join();
  // EndDialog was not called, so there is no button id to return.
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(quitAgain.load());
  EXPECT_EQ(LqDialogCount(), 0u);
}

TEST_F(DialogControlsTest, TabMovesAlongTheTabStopsSkippingDisabledOnes) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(GetFocus(), Item(kName));  // WM_INITDIALOG said TRUE
  // Off is missing because it is disabled. Large, Coarse, the frame and the notes are missing
  // because they lack WS_TABSTOP. After Cancel the order wraps round to the first edit.
  const int forward[] = {kCount, kKeep, kSmall, kFine, IDOK, IDCANCEL, kName};
  for (const int id : forward) {
    ASSERT_TRUE(LqPressKey(dialog_, VK_TAB));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  ASSERT_TRUE(LqPressKey(dialog_, VK_TAB, LQ_SHIFT));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
  // An enabled button joins the order; a hidden one leaves it.
  EnableWindow(Item(kOff), TRUE);
  ShowWindow(Item(kKeep), SW_HIDE);
  // The next stop after the count box would be Keep; as that is now hidden, Tab must go one
  // further, to Off.
  SetFocus(Item(kCount));
  ASSERT_TRUE(LqPressKey(dialog_, VK_TAB));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kOff);
}

TEST_F(DialogControlsTest, FocusChangesReachTheEditsAsNotifications) {
  ASSERT_NE(Open(), nullptr);
  SetDlgItemTextW(dialog_, kCount, u"250");
  // Setting the text by program sends notices of its own, so the record is cleared after it and
  // before the key.
  heard.clear();
  ASSERT_TRUE(LqPressKey(dialog_, VK_TAB));
  // The edit losing the focus is told before the one gaining it.
  const std::vector<std::string> expected = {"command 100 " + std::to_string(EN_KILLFOCUS),
                                             "command 101 " + std::to_string(EN_SETFOCUS)};
  EXPECT_EQ(heard, expected);
  // Tabbing into an edit selects its whole text, so typing replaces it.
  DWORD start = 9;
  // Neither expected value is 9, so both variables must have been written by EM_GETSEL. The text
  // "250" gives a selection from 0 to 3.
  DWORD end = 9;
  SendMessageW(Item(kCount), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
  ASSERT_TRUE(LqTypeText(dialog_, u"7"));
  EXPECT_EQ(TextOf(dialog_, kCount), u"7");
}

TEST_F(DialogControlsTest, ClicksOnButtonsCheckAndNotifyAsAPersonSeesIt) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(LqClick(Item(kKeep)));
  EXPECT_EQ(Check(kKeep), BST_CHECKED);
  EXPECT_EQ(GetFocus(), Item(kKeep));
  ASSERT_TRUE(LqClick(Item(kKeep)));
  EXPECT_EQ(Check(kKeep), BST_UNCHECKED);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{Clicked(kKeep), Clicked(kKeep)}));

  // Radio buttons of one group clear each other, not those of the next group.
  ASSERT_TRUE(LqClick(Item(kFine)));
  // Fine is already checked in the other group. Small is then checked and cleared again by Large,
  // while Fine must survive both clicks.
  ASSERT_TRUE(LqClick(Item(kSmall)));
  ASSERT_TRUE(LqClick(Item(kLarge)));
  EXPECT_EQ(Check(kSmall), BST_UNCHECKED);
  EXPECT_EQ(Check(kLarge), BST_CHECKED);
  EXPECT_EQ(Check(kFine), BST_CHECKED);
  // The arrow keys move along the group and check what they land on.
  ASSERT_TRUE(LqPressKey(dialog_, VK_UP));
  // Up from Large lands on Small, and checking Small clears Large just as a click would.
  EXPECT_EQ(GetFocus(), Item(kSmall));
  EXPECT_EQ(Check(kSmall), BST_CHECKED);
  EXPECT_EQ(Check(kLarge), BST_UNCHECKED);

  // The space bar clicks the focused button.
  SetFocus(Item(kKeep));
  heard.clear();
  ASSERT_TRUE(LqPressKey(dialog_, VK_SPACE));
  EXPECT_EQ(Check(kKeep), BST_CHECKED);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{Clicked(kKeep)}));
}

TEST_F(DialogControlsTest, ClicksThatReachNoEnabledButtonDoNothing) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(LqClick(Item(kOff)));  // disabled: the click is lost
  EXPECT_TRUE(heard.empty());
  // The group box lets the click through to the dialog beneath it.
  const POINT insideFrameOnly{10, 150};
  // The result says that an enabled window took the click, not that anything answered it: the
  // dialog takes this one and no command follows.
  EXPECT_TRUE(LqClickAt(dialog_, insideFrameOnly));
  EXPECT_TRUE(heard.empty());
  // A disabled dialog takes no clicks at all.
  EnableWindow(dialog_, FALSE);
  EXPECT_FALSE(LqClick(Item(kKeep)));
  EXPECT_EQ(Check(kKeep), BST_UNCHECKED);
  EnableWindow(dialog_, TRUE);
  // Enter presses the focused push button, else the default one.
  SetFocus(Item(IDCANCEL));
  // OK is the default button, yet Cancel has the focus, so Enter must give Cancel's click alone.
  ASSERT_TRUE(LqPressKey(dialog_, VK_RETURN));
  EXPECT_EQ(Clicks(), (std::vector<std::string>{Clicked(IDCANCEL)}));
  dialog_ = nullptr;  // the procedure ended it
}

TEST_F(DialogControlsTest, TypingEditsTheTextWithinItsRules) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(LqClick(Item(kName)));
  heard.clear();
  ASSERT_TRUE(LqTypeText(dialog_, u"job.txt"));
  EXPECT_EQ(TextOf(dialog_, kName), u"job.txt");
  // Each typed character changes the text once.
  const auto changes =
      std::count(heard.begin(), heard.end(), "command 100 " + std::to_string(EN_CHANGE));
  // "job.txt" has seven characters.
  EXPECT_EQ(changes, 7);
  ASSERT_TRUE(LqPressKey(dialog_, VK_HOME));
  // Shift with the arrow extends the selection from the start over "jo", and the typed B replaces
  // both letters: "job.txt" becomes "Bb.txt".
  ASSERT_TRUE(LqPressKey(dialog_, VK_RIGHT, LQ_SHIFT));
  ASSERT_TRUE(LqPressKey(dialog_, VK_RIGHT, LQ_SHIFT));
  ASSERT_TRUE(LqTypeText(dialog_, u"B"));
  EXPECT_EQ(TextOf(dialog_, kName), u"Bb.txt");
  ASSERT_TRUE(LqPressKey(dialog_, VK_END));
  // The backspaces at the end cut "Bb.txt" to "Bb.t"; Delete at the start then takes the B and
  // leaves "b.t".
  ASSERT_TRUE(LqTypeText(dialog_, u"\b\b"));
  ASSERT_TRUE(LqPressKey(dialog_, VK_HOME));
  ASSERT_TRUE(LqPressKey(dialog_, VK_DELETE));
  EXPECT_EQ(TextOf(dialog_, kName), u"b.t");
  EXPECT_EQ(SendMessageW(Item(kName), EM_GETMODIFY, 0, 0), TRUE);

  // A number box takes digits only; a limit stops typing with EN_MAXTEXT.
  ASSERT_TRUE(LqClick(Item(kCount)));
  SendMessageW(Item(kCount), EM_LIMITTEXT, 3, 0);
  heard.clear();
  // The letter and the minus are dropped, so 1, 2 and 3 fill the limit of three. The 4 is a valid
  // digit that no longer fits, and it brings the EN_MAXTEXT looked for below.
  ASSERT_TRUE(LqTypeText(dialog_, u"1a2-34"));
  EXPECT_EQ(TextOf(dialog_, kCount), u"123");
  EXPECT_NE(std::find(heard.begin(), heard.end(), "command 101 " + std::to_string(EN_MAXTEXT)),
            heard.end());

  // A read-only box keeps its text, but may still be set by the program.
  ASSERT_TRUE(LqClick(Item(kNotes)));
  // A typed character, a backspace and the Delete key are each tried, as each could change the
  // text in its own way.
  ASSERT_TRUE(LqTypeText(dialog_, u"x\b"));
  ASSERT_TRUE(LqPressKey(dialog_, VK_DELETE));
  EXPECT_EQ(TextOf(dialog_, kNotes), u"fixed");
  heard.clear();
  SetDlgItemTextW(dialog_, kNotes, u"set");
  EXPECT_EQ(TextOf(dialog_, kNotes), u"set");
  EXPECT_NE(std::find(heard.begin(), heard.end(), "command 109 " + std::to_string(EN_CHANGE)),
            heard.end());
}

TEST_F(DialogControlsTest, SelectionMessagesClampToTheText) {
  ASSERT_NE(Open(), nullptr);
  const HWND edit = Item(kName);
  SetWindowTextW(edit, u"abcdef");
  // An end of -1 means the end of the text, 4 to 2 is put in order as 2 to 4, and 99 is cut to the
  // length 6. A start of -1 selects nothing and leaves both ends at 6.
  const struct {
    LONG start;
    LONG end;
    DWORD selStart;
    DWORD selEnd;
  } cases[] = {{0, -1, 0, 6}, {2, 4, 2, 4}, {4, 2, 2, 4}, {3, 99, 3, 6}, {-1, 0, 6, 6}};
  for (const auto& c : cases) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.selStart) << c.start << "," << c.end;
    EXPECT_EQ(end, c.selEnd) << c.start << "," << c.end;
  }
  // Positions 1 to 3 cover "bc", so "abcdef" becomes "aXYZdef".
  SendMessageW(edit, EM_SETSEL, 1, 3);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"XYZ"));
  EXPECT_EQ(TextOf(dialog_, kName), u"aXYZdef");
}

TEST_F(DialogControlsTest, DialogItemNumbersReadAsTheTargetReadsThem) {
  ASSERT_NE(Open(), nullptr);
  // Blanks around a number are accepted, but a stray letter spoils the whole text instead of
  // ending the number. The rows on both sides of the limits show where the ranges stop: 4294967295
  // is the largest unsigned value, and -2147483648 is the smallest signed one, returned as the
  // bits 0x80000000. A refused text gives 0, so only the flag tells it from a real zero.
  const struct {
    const char16_t* text;
    BOOL isSigned;
    bool translated;
    UINT value;
  } cases[] = {
      {u"12", FALSE, true, 12},
      {u"  7 ", FALSE, true, 7},
      {u"-3", TRUE, true, static_cast<UINT>(-3)},
      {u"-3", FALSE, false, 0},
      {u"4294967295", FALSE, true, 4294967295u},
      {u"4294967296", FALSE, false, 0},
      {u"2147483648", TRUE, false, 0},
      {u"-2147483648", TRUE, true, 0x80000000u},
      {u"", FALSE, false, 0},
      {u"12a", FALSE, false, 0},
      {u"abc", TRUE, false, 0},
  };
  for (const auto& c : cases) {
    SetDlgItemTextW(dialog_, kName, c.text);
    // 7 counts as true below, so the failing rows pass only if the call itself writes FALSE.
    BOOL translated = 7;
    EXPECT_EQ(GetDlgItemInt(dialog_, kName, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated != FALSE, c.translated);
  }
  SetDlgItemInt(dialog_, kName, static_cast<UINT>(-40), TRUE);
  EXPECT_EQ(TextOf(dialog_, kName), u"-40");
  // The same bits read as unsigned are 4294967296 - 40 = 4294967256.
  SetDlgItemInt(dialog_, kName, static_cast<UINT>(-40), FALSE);
  EXPECT_EQ(TextOf(dialog_, kName), u"4294967256");
}

TEST_F(DialogControlsTest, OneWalkGivesTheWholeTreeForADisplay) {
  ASSERT_NE(Open(), nullptr);
  CheckDlgButton(dialog_, kKeep, BST_CHECKED);
  std::vector<LqWindowState> states;
  LqWalkWindows(dialog_, [&](const LqWindowState& state) { states.push_back(state); });
  // The dialog itself comes first, followed by its twelve items.
  ASSERT_EQ(states.size(), 1 + sizeof kItems / sizeof kItems[0]);
  EXPECT_EQ(states[0].windowClass, u"#32770");
  EXPECT_EQ(states[0].text, u"Settings");
  EXPECT_EQ(states[0].depth, 0);
  // The dialog takes index 0, so an item's index is its place in the template plus one: the name
  // edit is 1, Keep is 3 and Off is 4.
  const LqWindowState& keep = states[3];
  EXPECT_EQ(keep.id, kKeep);
  EXPECT_EQ(keep.windowClass, u"Button");
  EXPECT_EQ(keep.text, u"&Keep");
  EXPECT_EQ(keep.depth, 1);
  EXPECT_EQ(keep.parent, dialog_);
  EXPECT_EQ(keep.rect.left, 10);
  EXPECT_EQ(keep.rect.top, 42);
  // The edges are in the template's units: 10 + 60 = 70 across and 42 + 10 = 52 down.
  EXPECT_EQ(keep.rect.right, 70);
  EXPECT_EQ(keep.rect.bottom, 52);
  EXPECT_TRUE(keep.enabled);
  EXPECT_FALSE(states[4].enabled);
  EXPECT_TRUE(states[1].focused);
  ASSERT_FALSE(keep.state.empty());
  EXPECT_EQ(keep.state[0], (std::pair<std::string, std::u16string>{"checked", u"1"}));
  // The window style bits share this value with the button type, so the mask is needed before
  // comparing.
  EXPECT_EQ(GetWindowLongW(Item(kKeep), GWL_STYLE) & static_cast<LONG>(BS_TYPEMASK),
            static_cast<LONG>(BS_AUTOCHECKBOX));
}

}  // namespace

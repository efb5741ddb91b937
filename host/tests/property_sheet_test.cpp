// The core's property sheet as lqsettings runs it: the notifications each page gets, in
// the order the core's sheet sends them, and the release of every page at the end.
#include "property_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/property_page.h"
#include "platform/resource.h"

namespace {

// The least a page needs to get a window: one label in one template, filed under number 7, which
// AddPages asks for.
constexpr LqDialogItem kItems[] = {
    {100, u"Static", u"label", WS_CHILD | WS_VISIBLE, 4, 4, 40, 8},
};
constexpr LqDialogTemplate kPage = {WS_CHILD, 0, 0, 200, 100, u"", 0, nullptr, kItems, 1};
constexpr LqDialogResource kDialogs[] = {{7, &kPage}};
constexpr LqStringResource kStrings[] = {{1, u"x"}};
const LqModuleResources kModule = {kStrings, 1, kDialogs, 1};

// What every page saw, by page number kept in the page's parameter.
struct Journal {
  // Entries read "<event> <page number>", such as "apply 2". Tests compare the whole list, so an
  // extra or misplaced notification fails too.
  std::vector<std::string> events;
  LONG_PTR killActiveAnswer = FALSE;
  LONG_PTR applyAnswer = PSNRET_NOERROR;
  // Only this page gives the two answers above. Pages are numbered from 1, so -1 matches none and
  // nobody refuses.
  int refusingPage = -1;
};
// The page procedures are plain functions without access to the fixture, so they reach the running
// test's journal through this pointer.
Journal* journal = nullptr;

std::string Name(UINT code) {
  switch (code) {
    case PSN_SETACTIVE:
      return "set-active";
    case PSN_KILLACTIVE:
      return "kill-active";
    case PSN_APPLY:
      return "apply";
    case PSN_RESET:
      return "reset";
    case PSN_HELP:
      return "help";
    default:
      return "other";
  }
}

// Dialog procedure shared by the pages. WM_INITDIALOG brings the page structure, whose number is
// kept in DWLP_USER, because a later WM_NOTIFY does not carry it. Notifications are logged first
// and then, for the refusing page, answered.
INT_PTR PageProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, page->lParam);
    journal->events.push_back("init " + std::to_string(page->lParam));
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const auto number = static_cast<int>(GetWindowLongPtrW(dialog, DWLP_USER));
  const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  journal->events.push_back(Name(code) + " " + std::to_string(number));
  // The return value only says that the message was handled; the answer itself travels through
  // DWLP_MSGRESULT.
  if (number == journal->refusingPage) {
    if (code == PSN_KILLACTIVE)
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, journal->killActiveAnswer);
    if (code == PSN_APPLY) SetWindowLongPtrW(dialog, DWLP_MSGRESULT, journal->applyAnswer);
  }
  return TRUE;
}

UINT PageCallback(HWND, UINT message, LPPROPSHEETPAGEW page) {
  journal->events.push_back((message == PSPCB_RELEASE ? "release " : "create ") +
                            std::to_string(page->lParam));
  // A nonzero result lets the page be made; 0 in answer to PSPCB_CREATE would prevent it.
  return 1;
}

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &journal_; }
  // A sheet is a local of the test body and is gone by now, so releases sent from its destructor
  // still find the journal.
  void TearDown() override { journal = nullptr; }

  // Adds pages 1 to count through the function pointer the sheet hands out. The title's number is
  // a single character, u'0' + i, so count has to stay below 10.
  void AddPages(PropertySheet& sheet, int count) {
    for (int i = 1; i <= count; ++i) {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.dwFlags = PSP_USETITLE | PSP_USECALLBACK;
      page.hInstance = LqModuleHandle(kModule);
      page.pszTemplate = MAKEINTRESOURCEW(7);
      // The title and the page structure end with this pass, yet PageTitle is asked for the text
      // later, so the sheet cannot rely on these pointers.
      const std::u16string title = u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + i));
      page.pszTitle = title.c_str();
      page.pfnDlgProc = PageProc;
      page.lParam = i;
      page.pfnCallback = PageCallback;
      PROPSHEETUI_INFO info = sheet.Info(PROPSHEETUI_REASON_INIT, 0);
      EXPECT_EQ(info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                     reinterpret_cast<LPARAM>(&page), 0),
                i);
    }
  }
  // Clears the journal after opening, so a test sees only what its own steps cause. The test of
  // the opening sequence calls sheet.Open itself for that reason.
  void Open(PropertySheet& sheet) {
    std::string error;
    ASSERT_TRUE(sheet.Open(u"Test", error)) << error;
    journal_.events.clear();
  }

  Journal journal_;
};

using Events = std::vector<std::string>;

TEST_F(PropertySheetTest, OpeningMakesEveryPageAndActivatesTheFirst) {
  PropertySheet sheet;
  AddPages(sheet, 2);
  std::string error;
  ASSERT_TRUE(sheet.Open(u"Test", error));
  EXPECT_EQ(journal_.events, (Events{"create 1", "init 1", "create 2", "init 2", "set-active 1"}));
  // Sheet indexes start at 0 and journal numbers at 1, so index 1 is page 2.
  EXPECT_EQ(sheet.PageTitle(1), u"Page 2");
  EXPECT_TRUE(IsWindowVisible(sheet.PageWindow(0)));
  EXPECT_FALSE(IsWindowVisible(sheet.PageWindow(1)));
  EXPECT_EQ(GetParent(sheet.PageWindow(0)), sheet.window());
}

TEST_F(PropertySheetTest, SwitchingPagesAsksTheCurrentOneFirst) {
  PropertySheet sheet;
  AddPages(sheet, 2);
  Open(sheet);
  EXPECT_TRUE(sheet.SelectPage(1));
  EXPECT_EQ(journal_.events, (Events{"kill-active 1", "set-active 2"}));
  EXPECT_TRUE(IsWindowVisible(sheet.PageWindow(1)));

  journal_.events.clear();
  journal_.refusingPage = 2;
  // TRUE means the page will not be left: no set-active follows and index 1 stays current.
  journal_.killActiveAnswer = TRUE;
  EXPECT_FALSE(sheet.SelectPage(0));
  EXPECT_EQ(journal_.events, (Events{"kill-active 2"}));
  EXPECT_EQ(sheet.current(), 1u);
}

TEST_F(PropertySheetTest, OkAppliesEveryPageThenReleasesThem) {
  PropertySheet sheet;
  AddPages(sheet, 2);
  Open(sheet);
  EXPECT_FALSE(sheet.applyEnabled());
  PropSheet_Changed(sheet.window(), sheet.PageWindow(0));
  EXPECT_TRUE(sheet.applyEnabled());
  EXPECT_TRUE(sheet.Ok());
  // Only the page on show gets kill-active, apply goes to both, and no page is released before the
  // last one has applied.
  EXPECT_EQ(journal_.events,
            (Events{"kill-active 1", "apply 1", "apply 2", "release 1", "release 2"}));
  EXPECT_TRUE(sheet.closed());
  EXPECT_TRUE(sheet.accepted());
}

TEST_F(PropertySheetTest, CancelResetsEveryPage) {
  PropertySheet sheet;
  AddPages(sheet, 2);
  Open(sheet);
  sheet.Cancel();
  // Cancelling asks for no consent, so there is no kill-active here.
  EXPECT_EQ(journal_.events, (Events{"reset 1", "reset 2", "release 1", "release 2"}));
  EXPECT_FALSE(sheet.accepted());
}

TEST_F(PropertySheetTest, APageThatRefusesToApplyKeepsTheSheetOpen) {
  PropertySheet sheet;
  AddPages(sheet, 2);
  Open(sheet);
  journal_.refusingPage = 2;
  journal_.applyAnswer = PSNRET_INVALID;
  EXPECT_FALSE(sheet.Ok());
  EXPECT_FALSE(sheet.closed());
  EXPECT_EQ(sheet.current(), 1u);  // the refusing page is shown
  // Page 1 gets kill-active twice: once before the applying starts, and again when the sheet
  // switches to page 2, which refused. Nothing is released, as the sheet stays open.
  EXPECT_EQ(journal_.events,
            (Events{"kill-active 1", "apply 1", "apply 2", "kill-active 1", "set-active 2"}));
}

TEST_F(PropertySheetTest, PagesAddedButNeverShownAreStillReleased) {
  {
    PropertySheet sheet;
    AddPages(sheet, 1);
  }
  // No "create" appears because the sheet was never opened; the release is due all the same.
  EXPECT_EQ(journal_.events, (Events{"release 1"}));
}

}  // namespace

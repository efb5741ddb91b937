// The "Output" page on its dialog, worked as a person works it: clicks, typing and the Tab
// key, the sheet's notifications, the modal dialogs it opens.
#include "ui/output_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/heap.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/property_page.h"
#include "platform/registry.h"
#include "platform_testing/temp_prefix.h"
#include "settings/rotary_parameters.h"
#include "settings/settings_devmode.h"
#include "settings/settings_record.h"
#include "ui/module.h"
#include "ui/page_context.h"
#include "ui/page_controls.h"

namespace {

using namespace page;

// At file scope because the sheet's procedure has no pointer to the fixture. SetUp and Open both
// set it back to zero.
std::atomic<int> changes{0};

// The sheet around the page: a visible frame that counts the page's change notifications.
INT_PTR SheetProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == PSM_CHANGED) ++changes;
  // A nonzero answer to WM_INITDIALOG leaves the initial focus to the dialog manager.
  return message == PSM_CHANGED || message == WM_INITDIALOG;
}
// The sheet must be visible itself, since IsWindowVisible is false for a control whose parent is
// hidden.
constexpr LqDialogTemplate kSheet = {
    WS_POPUP | WS_VISIBLE, 0, 0, 560, 392, u"Sheet", 0, nullptr, nullptr, 0};

std::u16string TextOf(HWND dialog, int id) {
  // Zeroed, so a missing control reads as an empty text. Longer texts are cut at 259 characters
  // plus the terminator.
  WCHAR text[260] = {};
  GetDlgItemTextW(dialog, id, text, 260);
  return text;
}

// Holds the record and DEVMODE that the page works on. A test prepares both, calls Open, acts on
// the controls and reads the outcome back through Record(), because the page writes its changes
// straight into the record without waiting for an apply. Settings that decide what is enabled at
// the start have to be made before Open.
class OutputPageTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    heap_ = HeapCreate(0, 0, 0);
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmColor = DMCOLOR_MONOCHROME;
    devmode_.dmPrintQuality = 1000;
    // Colour and resolution are set before this call because the defaults are given the DEVMODE
    // too.
    FillDefaultSettings(nullptr, record_, &devmode_);
    sheet_ = CreateDialogIndirectParamW(nullptr, &kSheet, nullptr, SheetProc, 0);
    changes = 0;
  }
  void TearDown() override {
    // The order matters: the page is a child of the sheet, so destroying the sheet first would
    // leave dialog_ naming a dead window, and the context has to be released while its heap still
    // exists.
    Close();
    DestroyWindow(sheet_);
    HeapDestroy(heap_);
    TempPrefixTest::TearDown();
  }
  SettingsView Record() { return SettingsView(record_); }

  HWND Open() {
    // The context gets the addresses of devmode_ and record_, not copies made here, so a test can
    // change the DEVMODE while the page is open.
    context_ = CreatePageContext(heap_, &devmode_, record_);
    page_.dwSize = sizeof page_;
    page_.lParam = reinterpret_cast<LPARAM>(context_);
    // The page procedure receives a PROPSHEETPAGEW through WM_INITDIALOG, as it would from a real
    // property sheet, and finds the context in its lParam. page_ is a member so that this pointer
    // stays valid after Open returns.
    dialog_ = CreateDialogParamW(PluginModule(), MAKEINTRESOURCEW(1), sheet_, OutputPageProc,
                                 reinterpret_cast<LPARAM>(&page_));
    EXPECT_NE(dialog_, nullptr);
    // As the sheet does with its pages, whose templates are disabled children.
    EnableWindow(dialog_, TRUE);
    ShowWindow(dialog_, SW_SHOW);
    // Notifications sent while the page was being built do not count, so a later count above zero
    // comes from the test's own actions.
    changes = 0;
    return dialog_;
  }
  // The window goes before the context it uses. Both members are cleared, so the call from
  // TearDown does nothing more after a test has closed the page itself.
  void Close() {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    dialog_ = nullptr;
    if (context_ != nullptr) ReleasePageContext(context_);
    context_ = nullptr;
  }
  HWND Item(int id) { return GetDlgItem(dialog_, id); }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // True only if the sheet and the page are visible as well, which is why Open shows the page.
  bool Shown(int id) { return IsWindowVisible(Item(id)) != FALSE; }
  bool Checked(int id) { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  // A click into the field, its whole text replaced by typing, then a click into another
  // field to leave it.
  void TypeAndLeave(int id, std::u16string_view text, int next) {
    ASSERT_TRUE(LqClick(Item(id)));
    // Selects the whole text, so the first typed character replaces it.
    SendMessageW(Item(id), EM_SETSEL, 0, -1);
    ASSERT_TRUE(LqTypeText(Item(id), text));
    // Moving the focus away is what makes the page check the value, so `next` must be an enabled
    // field. A failed ASSERT here ends only this helper; the test goes on.
    ASSERT_TRUE(LqClick(Item(next)));
  }

  HANDLE heap_ = nullptr;
  DEVMODEW devmode_{};
  BYTE record_[kSettingsRecordSize]{};
  HWND sheet_ = nullptr;
  PageContext* context_ = nullptr;
  PROPSHEETPAGEW page_{};
  HWND dialog_ = nullptr;
};

TEST_F(OutputPageTest, CaptionsAndModelGroups) {
  struct Case {
    std::int32_t model;
    bool rotary, roll, zTracking;
  };
  // One model for each optional group, and model 8, which has none of the three.
  for (const Case& c : {Case{0, true, false, false}, Case{8, false, false, false},
                        Case{12, false, true, false}, Case{24, false, false, true}}) {
    Record().SetModelIndex(c.model);
    Open();
    EXPECT_EQ(TextOf(dialog_, kLaserSettingsGroup), u"Laser Settings");
    EXPECT_EQ(TextOf(dialog_, kRasterPowerHeading), u"R-Power");
    EXPECT_EQ(TextOf(dialog_, kLocatingRadio + 5), u"Origin (0,0)");
    EXPECT_EQ(TextOf(dialog_, 1062), u"%");  // the template's unit
    EXPECT_EQ(Shown(kRotaryCheck), c.rotary) << c.model;
    EXPECT_EQ(Shown(kRollCheck), c.roll) << c.model;
    EXPECT_EQ(Shown(kZTrackingCheck), c.zTracking) << c.model;
    // Monochrome: rows 1..6 have no swatch and no mode choice.
    EXPECT_TRUE(Shown(kSwatch));
    EXPECT_FALSE(Shown(kSwatch + 3));
    EXPECT_FALSE(Enabled(kModeList + 3));
    EXPECT_TRUE(Checked(kTopToBottomCheck));
    EXPECT_TRUE(Checked(kLocatingRadio));
    // The display is the stored number times 0.025: the default gradient of 32 shows as 0.800.
    EXPECT_EQ(TextOf(dialog_, kGradeGradientText), u"0.800");
    EXPECT_EQ(TextOf(dialog_, kCoefficientXEdit), u"1.00");
    Close();
  }
}

TEST_F(OutputPageTest, TypedTopDepthIsPulledToItsLimitWhenLeft) {
  Record().Layer(0).SetMode(LayerMode::GRADE);
  // With the default coefficients on, the coefficient field would be disabled and could not take
  // the click that leaves the depth field.
  Record().SetCoefficientDefault(0);
  Open();
  EXPECT_TRUE(Enabled(kGradeTopDepthEdit));
  TypeAndLeave(kGradeTopDepthEdit, u"150", kCoefficientXEdit);
  EXPECT_EQ(Record().GradeTopDepth(), 100);
  EXPECT_EQ(TextOf(dialog_, kGradeTopDepthEdit), u"100");
  EXPECT_GT(changes.load(), 0);
  // A number too long for the field is still above the limit.
  TypeAndLeave(kGradeTopDepthEdit, u"99999999999", kCoefficientXEdit);
  // Eleven digits do not fit a 32-bit integer, so a plain conversion could wrap or fail. The
  // result still has to be the upper limit, 100.
  EXPECT_EQ(Record().GradeTopDepth(), 100);
  TypeAndLeave(kGradeTopDepthEdit, u"35", kCoefficientXEdit);
  EXPECT_EQ(Record().GradeTopDepth(), 35);
}

TEST_F(OutputPageTest, CoefficientsArePulledIntoTheirRange) {
  Record().SetCoefficientDefault(0);
  Open();
  struct Case {
    std::u16string_view typed;
    std::string_view kept;
  };
  // 1.5 and 0.5 go to the nearer end of the range, 1.03 and 0.97, but 2 becomes 1.00 and not 1.03.
  // The record keeps text, so 1.0 stays as typed and is not rewritten as 1.00.
  for (const Case& c :
       {Case{u"1.5", "1.03"}, Case{u"0.5", "0.97"}, Case{u"2", "1.00"}, Case{u"1.0", "1.0"}}) {
    TypeAndLeave(kCoefficientXEdit, c.typed, kCoefficientYEdit);
    EXPECT_EQ(Record().CoefficientX(), c.kept);
  }
  // Default locks both at 1.00.
  ASSERT_TRUE(LqClick(Item(kCoefficientDefaultCheck)));
  EXPECT_EQ(Record().CoefficientDefault(), 1);
  // The loop left 1.0 in the record, so the second decimal shows that the click wrote the value
  // anew.
  EXPECT_EQ(Record().CoefficientX(), "1.00");
  EXPECT_FALSE(Enabled(kCoefficientXEdit));
}

TEST_F(OutputPageTest, AutoOutputNameMustBeEightDotThree) {
  std::vector<std::u16string> messages;
  // Answers each message box in place of a person and keeps its text. The returned 1 is IDOK.
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    messages.push_back(box.text);
    return 1;
  });
  // Needed only so that the coefficient field is enabled as the place to click when leaving the
  // name.
  Record().SetCoefficientDefault(0);
  Open();
  ASSERT_TRUE(LqClick(Item(kAutoOutputCheck)));
  EXPECT_EQ(Record().AutoOutput(), 1);
  EXPECT_TRUE(Enabled(kAutoOutputNameEdit));
  // Ticking the box also moves the focus into the name field, ready for typing.
  EXPECT_EQ(GetFocus(), Item(kAutoOutputNameEdit));
  struct Case {
    std::u16string_view name;
    bool accepted;
  };
  // ABCDEFGH.B.C passes as eight characters before the first dot and three, B.C, after it.
  // ABCDEFGHI has nine before the dot, A.TEXT four after it, and .TXT none before it.
  for (const Case& c : {Case{u"NAME.TXT", true}, Case{u"A", true}, Case{u"ABCDEFGH.B.C", true},
                        Case{u"ABCDEFGHI", false}, Case{u".TXT", false}, Case{u"A.TEXT", false},
                        // what a machine's drive could not keep under that name
                        Case{u"A.", false}, Case{u"CON", false}, Case{u"A B.LQ", false}}) {
    // Emptied for each name, so the count below belongs to this name alone.
    messages.clear();
    TypeAndLeave(kAutoOutputNameEdit, c.name, kCoefficientXEdit);
    EXPECT_EQ(Record().AutoOutputName(), c.name);  // a refused name stays stored
    if (c.accepted) {
      EXPECT_TRUE(messages.empty()) << std::string(c.name.begin(), c.name.end());
    } else {
      ASSERT_EQ(messages.size(), 1u) << std::string(c.name.begin(), c.name.end());
      EXPECT_EQ(messages[0], u"Please use 8.3 naming rule!");
      // After the message the focus is back in the name field although the click went elsewhere.
      EXPECT_EQ(GetFocus(), Item(kAutoOutputNameEdit));
    }
  }
}

TEST_F(OutputPageTest, RotaryFixtureLocatesBottomLeftAndLocksLocating) {
  Open();
  // Starts from position 4, so that the move to 3 below can only come from the rotary check box.
  ASSERT_TRUE(LqClick(Item(kLocatingRadio + 4)));
  EXPECT_EQ(Record().Locating(), 4);
  ASSERT_TRUE(LqClick(Item(kRotaryCheck)));
  EXPECT_EQ(Record().RotaryEnabled(), 1);
  EXPECT_EQ(Record().Locating(), 3);
  EXPECT_TRUE(Checked(kLocatingRadio + 3));
  EXPECT_TRUE(Enabled(kRotarySettingsButton));
  // The loop relies on the locating group's control ids being consecutive.
  for (int id = kLocatingGroup; id <= kLocatingLastControl; ++id) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(OutputPageTest, StampOutputTurnsAutomaticOutputOff) {
  // Stamp output can be chosen only while layer 0 is in RAST mode.
  Record().Layer(0).SetMode(LayerMode::RAST);
  Record().SetAutoOutput(1);
  Open();
  EXPECT_TRUE(Enabled(kStampCheck));
  ASSERT_TRUE(LqClick(Item(kStampCheck)));
  EXPECT_EQ(Record().StampOutput(), 1);
  EXPECT_EQ(Record().AutoOutput(), 0);
  EXPECT_FALSE(Checked(kAutoOutputCheck));
  EXPECT_FALSE(Enabled(kAutoOutputCheck));
  EXPECT_TRUE(Enabled(kStampLevelList));
  ASSERT_TRUE(LqClick(Item(kStampCheck)));
  EXPECT_TRUE(Enabled(kAutoOutputCheck));
  // Turning stamp output off frees the check box again but does not bring back the earlier 1.
  EXPECT_EQ(Record().AutoOutput(), 0);
}

TEST_F(OutputPageTest, PathOptimisationComesBackWithEndToEnd) {
  Open();
  EXPECT_FALSE(Enabled(kEndToEndRadio));
  ASSERT_TRUE(LqClick(Item(kPathOptimizeCheck)));
  EXPECT_EQ(Record().EndToEnd(), 1);
  EXPECT_TRUE(Enabled(kCenterToCenterRadio));
  // Picks the radio button that is not the default, so the later steps can show whether the choice
  // is remembered.
  ASSERT_TRUE(LqClick(Item(kCenterToCenterRadio)));
  EXPECT_EQ(Record().CenterToCenter(), 1);
  EXPECT_EQ(Record().EndToEnd(), 0);
  ASSERT_TRUE(LqClick(Item(kPathOptimizeCheck)));
  // Switching the optimisation off clears both flags. The centre choice is therefore lost, and
  // switching it on again selects end to end.
  EXPECT_EQ(Record().CenterToCenter(), 0);
  EXPECT_EQ(Record().EndToEnd(), 0);
  ASSERT_TRUE(LqClick(Item(kPathOptimizeCheck)));
  EXPECT_EQ(Record().EndToEnd(), 1);
  EXPECT_TRUE(Checked(kEndToEndRadio));
}

TEST_F(OutputPageTest, GradeDefaultsAndResets) {
  Record().Layer(0).SetMode(LayerMode::GRADE);
  // All three values differ from what the button sets, so each field shows whether it was touched.
  Record().SetGradeTopDepth(70);
  Record().SetGradeGradient(100);
  Record().SetGradeLevel(4);
  Open();
  EXPECT_EQ(TextOf(dialog_, kRasterPowerHeading), u"G-Power");
  ASSERT_TRUE(LqClick(Item(kGradeDefaultButton)));
  EXPECT_EQ(Record().GradeTopDepth(), 20);
  EXPECT_EQ(Record().GradeGradient(), 32);
  // The button resets the top depth to 20 and the gradient to 32 but leaves the level alone.
  EXPECT_EQ(Record().GradeLevel(), 4);
  EXPECT_EQ(TextOf(dialog_, kGradeTopDepthEdit), u"20");
  EXPECT_EQ(TextOf(dialog_, kGradeGradientText), u"0.800");
}

// Runs `work` on another thread on the modal dialog holding control `marker`, while this
// thread sits in that dialog's loop.
class ModalDriver {
 public:
  // The thread starts in the constructor, so the driver has to exist before the click that opens
  // the dialog: that click does not return until the dialog closes. The marker must be a control
  // id that no other top-level window has as a direct child.
  template <typename Work>
  ModalDriver(int marker, Work work)
      : thread_([marker, work] {
          HWND modal = nullptr;
          // Looks up to 1000 times with 5 ms between, so it gives up after roughly five seconds.
          for (int i = 0; i < 1000 && modal == nullptr; ++i) {
            modal = FindDialogWith(marker);
            if (modal == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          // Without a dialog the work is skipped and the thread simply ends; the expectations
          // after the driver's scope then fail.
          if (modal != nullptr) work(modal);
        }) {}
  // Waits for the work to finish. The tests put the driver in a scope of its own, so messages and
  // record are read only after the other thread is done with them. Destroying a std::thread that
  // was not joined would end the program.
  ~ModalDriver() { thread_.join(); }

 private:
  static HWND FindDialogWith(int marker) {
    struct Search {
      int marker;
      HWND found;
    } search{marker, nullptr};
    // EnumWindows takes a plain function pointer, so the lambda captures nothing and gets its
    // state through the LPARAM.
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
          auto* s = reinterpret_cast<Search*>(parameter);
          // TRUE asks for the next window; FALSE, after a match, stops the search.
          if (GetDlgItem(window, s->marker) == nullptr) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::thread thread_;
};

TEST_F(OutputPageTest, SuperpositionShorterThanOneFineStepIsRefused) {
  std::vector<std::u16string> messages;
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    messages.push_back(box.text);
    return 1;
  });
  Open();
  {
    // Control 1140 identifies the dialog and is also the switch that turns superposition on. 1142
    // is the length.
    ModalDriver driver(1140, [](HWND modal) {
      LqClick(GetDlgItem(modal, 1140));
      HWND length = GetDlgItem(modal, 1142);
      LqClick(length);
      SendMessageW(length, EM_SETSEL, 0, -1);
      LqTypeText(length, u"0.02");
      LqClick(GetDlgItem(modal, 1));  // refused: the dialog stays
      SendMessageW(length, EM_SETSEL, 0, -1);
      LqTypeText(length, u"0.03");
      LqClick(GetDlgItem(modal, 1));
    });
    ASSERT_TRUE(LqClick(Item(kSuperpositionButton)));
  }
  // One message for two presses of OK: 0.02 was refused and 0.03 accepted, so the limit lies
  // between them.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"The superposition length is too small!");
  EXPECT_EQ(Record().SuperpositionEnabled(), 1);
  EXPECT_EQ(Record().SuperpositionLength(), u"0.03");
  EXPECT_GT(changes.load(), 0);
}

TEST_F(OutputPageTest, RotaryDialogWritesTheRegistryOnOkOnly) {
  Open();
  Record().SetRotaryEnabled(1);
  // Cancel has to come first. Once OK has stored 12.5 and 40, a cancelled dialog could no longer
  // be told apart by zeros in the registry.
  for (bool ok : {false, true}) {
    {
      ModalDriver driver(1151, [ok](HWND modal) {
        HWND width = GetDlgItem(modal, 1151);
        LqClick(width);
        SendMessageW(width, EM_SETSEL, 0, -1);
        LqTypeText(width, u"12.5");
        HWND diameter = GetDlgItem(modal, 1154);
        LqClick(diameter);
        SendMessageW(diameter, EM_SETSEL, 0, -1);
        LqTypeText(diameter, u"40");
        LqClick(width);  // leaves the diameter
        // Ids 1 and 2 are IDOK and IDCANCEL.
        LqClick(GetDlgItem(modal, ok ? 1 : 2));
      });
      // The rotary flag was set in the record directly, not by a click on the page, so the button
      // is enabled by hand. This also keeps a click on the check box out of the change count.
      EnableWindow(Item(kRotarySettingsButton), TRUE);
      ASSERT_TRUE(LqClick(Item(kRotarySettingsButton)));
    }
    BYTE stored[kRotaryParametersSize];
    // Read back from the registry itself, not from the dialog or the record.
    ReadRotaryParameters(stored);
    EXPECT_EQ(RotaryWidth(stored), ok ? 12.5 : 0.0) << ok;
    EXPECT_EQ(RotaryDiameter(stored), ok ? 40.0 : 0.0) << ok;
  }
  EXPECT_EQ(changes.load(), 0);  // the registry's values are not the document's
}

TEST_F(OutputPageTest, LaserTimesAreCheckedOnOk) {
  std::vector<std::u16string> messages;
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    messages.push_back(box.text);
    return 1;
  });
  // Neither delay equals a value typed below, so the final 100 and 1000 must come from the dialog.
  Record().SetLaserOnDelay(300);
  Record().SetLaserOffDelay(700);
  Open();
  {
    ModalDriver driver(1144, [](HWND modal) {
      LqClick(GetDlgItem(modal, 1144));
      // Each time is a combo box; its edit field is the child with id 1001, and that child needs
      // the focus and the selection.
      const auto type = [modal](int list, std::u16string_view text) {
        HWND field = GetDlgItem(GetDlgItem(modal, list), 1001);
        LqClick(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        LqTypeText(field, text);
      };
      // Three refusals in a row: 1001 is just above the range, 20 is below it and abc is no
      // number. The dialog stays open each time, so the next text goes into the same field.
      type(1146, u"1001");
      LqClick(GetDlgItem(modal, 1));
      type(1146, u"20");
      LqClick(GetDlgItem(modal, 1));
      type(1146, u"abc");
      LqClick(GetDlgItem(modal, 1));
      type(1146, u"100");
      // Exactly the upper limit, which is still accepted.
      type(1148, u"1000");
      LqClick(GetDlgItem(modal, 1));
    });
    ASSERT_TRUE(LqClick(Item(kLaserTimingButton)));
  }
  // The order shows which entry caused which message, and that the fourth OK raised none.
  EXPECT_EQ(messages, (std::vector<std::u16string>{u"Time is out of range (50ms - 1000ms)!",
                                                   u"Time is out of range (50ms - 1000ms)!",
                                                   u"Please set correct time!"}));
  EXPECT_EQ(Record().LaserTimingEnabled(), 1);
  EXPECT_EQ(Record().LaserOnDelay(), 100);
  EXPECT_EQ(Record().LaserOffDelay(), 1000);
  EXPECT_GT(changes.load(), 0);

  // Timing turned off with OK keeps the delays.
  {
    // The switch is on from the first round, so one click turns it off.
    ModalDriver driver(1144, [](HWND modal) {
      LqClick(GetDlgItem(modal, 1144));
      LqClick(GetDlgItem(modal, 1));
    });
    ASSERT_TRUE(LqClick(Item(kLaserTimingButton)));
  }
  EXPECT_EQ(Record().LaserTimingEnabled(), 0);
  EXPECT_EQ(Record().LaserOnDelay(), 100);
}

TEST_F(OutputPageTest, SpinControlsStepTheirFieldAndItsDisplay) {
  Record().Layer(0).SetMode(LayerMode::GRADE);
  Open();
  RECT spin{};
  GetClientRect(Item(kGradeGradientSpin), &spin);
  // One pixel below the top edge is the upper arrow, which adds one: 33 times 0.025 is 0.825.
  ASSERT_TRUE(LqClickAt(Item(kGradeGradientSpin), POINT{spin.right / 2, 1}));
  EXPECT_EQ(Record().GradeGradient(), 33);
  EXPECT_EQ(TextOf(dialog_, kGradeGradientText), u"0.825");
  EXPECT_GT(changes.load(), 0);
  // Closed first, so that the page is built again from the changed record.
  Close();

  Record().Layer(0).SetMode(LayerMode::RAST);
  // One step above the lower end, so the first click reaches -80, shown as -2.000, and the second
  // has nowhere to go.
  Record().SetRastOffset(-79);
  Open();
  GetClientRect(Item(kOffsetSpin), &spin);
  ASSERT_TRUE(LqClickAt(Item(kOffsetSpin), POINT{spin.right / 2, spin.bottom - 1}));
  EXPECT_EQ(Record().RastOffset(), -80);
  EXPECT_EQ(TextOf(dialog_, kOffsetText), u"-2.000");
  ASSERT_TRUE(LqClickAt(Item(kOffsetSpin), POINT{spin.right / 2, spin.bottom - 1}));
  EXPECT_EQ(Record().RastOffset(), -80);  // the range ends there
  ASSERT_TRUE(LqClick(Item(kOffsetResetButton)));
  EXPECT_EQ(Record().RastOffset(), 0);
  EXPECT_EQ(TextOf(dialog_, kOffsetText), u"0.000");
}

// The grid's lists: a person's choice of an entry is the list's CBN_SELCHANGE.
class OutputGridTest : public OutputPageTest {
 protected:
  // Finds the entry by its item data, which holds the number itself, so a test does not depend on
  // positions or captions.
  void Choose(int id, std::int32_t value) {
    HWND list = Item(id);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // CB_SETCURSEL does not notify the parent, so the message that a real choice would cause
        // is sent by hand: id in the low word, CBN_SELCHANGE in the high word.
        SendMessageW(dialog_, WM_COMMAND,
                     static_cast<WPARAM>(MAKELPARAM(static_cast<WORD>(id), CBN_SELCHANGE)),
                     reinterpret_cast<LPARAM>(list));
        return;
      }
    }
    // Reached only when no entry matched. It fails the test but does not stop it.
    ADD_FAILURE() << "list " << id << " has no entry " << value;
  }
  // Returns the numbers in list order, so the comparisons check the order as well.
  std::vector<std::int32_t> Entries(int id) {
    std::vector<std::int32_t> values;
    const LRESULT count = SendDlgItemMessageW(dialog_, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      values.push_back(static_cast<std::int32_t>(
          SendDlgItemMessageW(dialog_, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    return values;
  }
  // Typing into a list's own field, then a click into another field.
  void TypeIntoList(int id, std::u16string_view text, int next) {
    // The list's own field (id 1001 inside it) takes the click and the typing.
    ASSERT_TRUE(LqClick(GetDlgItem(Item(id), 1001)));
    // The focus is read back after the click, so the text goes to the field that really took it.
    HWND field = GetFocus();
    ASSERT_NE(field, nullptr);
    SendMessageW(field, EM_SETSEL, 0, -1);
    ASSERT_TRUE(LqTypeText(field, text));
    ASSERT_TRUE(LqClick(GetDlgItem(Item(next), 1001)));
  }
};

TEST_F(OutputGridTest, TypedValuesAreLimitedWhenTheFieldIsLeft) {
  Open();
  TypeIntoList(kVPowerList, u"150", kVMinList);
  EXPECT_EQ(Record().Layer(0).VPower(), 100);
  EXPECT_EQ(TextOf(dialog_, kVPowerList), u"100");
  EXPECT_GT(changes.load(), 0);
  TypeIntoList(kVPowerList, u"0", kVMinList);
  EXPECT_EQ(Record().Layer(0).VPower(), 0);  // no lower limit for powers
  TypeIntoList(kVMinList, u"5", kVMaxList);
  // 5 is raised to the lower limit, 24.
  EXPECT_EQ(Record().Layer(0).VMin(), 24);
  TypeIntoList(kVMinList, u"abc", kVMaxList);
  EXPECT_EQ(Record().Layer(0).VMin(), 24);  // the old value returns
  EXPECT_EQ(TextOf(dialog_, kVMinList), u"24");
  TypeIntoList(kVMaxList, u"99999999999", kVMinList);
  EXPECT_EQ(Record().Layer(0).VMax(), 3800);
  TypeIntoList(kRSpeedList, u"500", kVMinList);
  EXPECT_EQ(Record().Layer(0).RSpeed(), 150);
  // The limited raster speed is written to the grade speed as well, not only the typed 500.
  EXPECT_EQ(Record().Layer(0).GSpeed(), 150);
}

TEST_F(OutputGridTest, RasterChoicesKeepTheGradeValuesEqual) {
  // The raster lists are enabled in this mode; with VECT on layer 0 they would not be.
  Record().Layer(0).SetMode(LayerMode::RAST);
  Open();
  Choose(kRSpeedList, 90);
  EXPECT_EQ(Record().Layer(0).RSpeed(), 90);
  EXPECT_EQ(Record().Layer(0).GSpeed(), 90);
  Choose(kRStepList, 25);
  EXPECT_EQ(Record().Layer(0).RStep(), 25);
  EXPECT_EQ(Record().Layer(0).GStep(), 25);
  // From 1800 on the steps are 200, so 3800 is reached exactly and closes the list.
  EXPECT_EQ(Entries(kVMaxList).back(), 3800);
}

TEST_F(OutputGridTest, ModeChangesRedoTheGroups) {
  // Stamp output and negative both start switched on, so the mode changes below can show which of
  // them each new mode clears.
  Record().Layer(0).SetMode(LayerMode::RAST);
  Record().SetStampOutput(1);
  Record().SetNegative(1);
  Open();
  // 0 to 3 are AUTO, RAST, GRADE and VECT, the full choice for layer 0 on a monochrome page.
  EXPECT_EQ(Entries(kModeList), (std::vector<std::int32_t>{0, 1, 2, 3}));
  Choose(kModeList, static_cast<std::int32_t>(LayerMode::GRADE));
  EXPECT_EQ(TextOf(dialog_, kRasterPowerHeading), u"G-Power");
  EXPECT_EQ(Record().StampOutput(), 0);  // RAST left with stamp output on
  EXPECT_FALSE(Checked(kStampCheck));
  EXPECT_TRUE(Enabled(kGradeTopDepthEdit));
  EXPECT_FALSE(Enabled(kRotaryCheck));
  // GRADE still produces raster output, so the inversion is kept until VECT is chosen.
  EXPECT_EQ(Record().Negative(), 1);
  Choose(kModeList, static_cast<std::int32_t>(LayerMode::VECT));
  EXPECT_EQ(TextOf(dialog_, kRasterPowerHeading), u"R-Power");
  EXPECT_FALSE(Enabled(kGradeTopDepthEdit));
  EXPECT_FALSE(Enabled(kTopToBottomCheck));
  EXPECT_EQ(Record().Negative(), 0);  // no raster left to invert
  EXPECT_FALSE(Checked(kNegativeCheck));
  EXPECT_FALSE(Enabled(kRPowerList));
  EXPECT_TRUE(Enabled(kVPowerList));
}

TEST_F(OutputGridTest, HighResolutionCutOnlyModelsAndColourChanges) {
  Record().SetModelIndex(14);
  // AUTO is not among the choices at 4000 dpi for this model, so the record starts out of step
  // with the list.
  Record().Layer(0).SetMode(LayerMode::AUTO);
  devmode_.dmPrintQuality = 4000;
  Open();
  EXPECT_EQ(Entries(kModeList), (std::vector<std::int32_t>{3}));
  PSHNOTIFY notify{};
  // The notification a property sheet sends when a page is about to be shown. It makes the page
  // compare the record with the DEVMODE again.
  notify.hdr.code = PSN_SETACTIVE;
  SendMessageW(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  EXPECT_EQ(Record().Layer(0).Mode(), LayerMode::VECT);
  EXPECT_FALSE(Shown(kSwatch + 2));

  // The colour changed on another page: all seven layers, cut.
  devmode_.dmColor = DMCOLOR_COLOR;
  SendMessageW(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  EXPECT_EQ(Record().ColorMode(), 2);
  // 3 and 4 are VECT and SKIP: on a colour page each row, row 0 included, either cuts or is left
  // out.
  EXPECT_EQ(Entries(kModeList), (std::vector<std::int32_t>{3, 4}));
  for (int k = 0; k < 7; ++k) {
    EXPECT_TRUE(Shown(kSwatch + k)) << k;
    EXPECT_TRUE(Enabled(kModeList + k)) << k;
  }
  EXPECT_TRUE(Enabled(kVectOrderCheck));
  // The order lists stay disabled until this box is ticked, so the click comes before the choice
  // in row 3.
  ASSERT_TRUE(LqClick(Item(kVectOrderCheck)));
  EXPECT_TRUE(Enabled(kOrderList + 3));
  Choose(kOrderList + 3, 0);
  EXPECT_EQ(Record().Layer(3).Order(), 0);
}

}  // namespace

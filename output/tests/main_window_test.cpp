// The output program's main window against simulated machines, driven by a person's
// clicks and keys; its message boxes go to a scripted responder.
#include "main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "border_settings.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/device_change.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/listbox.h"
#include "platform/listview.h"
#include "platform/menu.h"
#include "platform/mfc.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window_tree.h"
#include "stored_name.h"
#include "support/link_fixture.h"

namespace {

// Asks by opening for read with OPEN_EXISTING, so the question itself can never create the file.
// Any failure to open counts as absent, not only a missing file.
bool StoredExists(const char16_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Four window blocks for each machine; whatever is not set here keeps the default of
// FirmwareConfig. The id is what later tells machines apart: Id(2) shows as 002 in the list and is
// reached as Device(2).
FirmwareConfig Id(BYTE id) {
  FirmwareConfig config;
  config.machineId = id;
  config.windowBlocks = 4;
  return config;
}

// The main window running modally on a thread of its own, as on the program's thread.
class RunningWindow {
 public:
  // The thread starts in the constructor's body, when every member is already initialised, so the
  // atomics declared after thread_ are ready before the lambda writes them.
  RunningWindow(CUsbDevManager& manager, TransferSlotTable& slots) : dialog_(manager, slots) {
    thread_ = std::thread([this] {
      result_ = dialog_.DoModal();
      // The quit message Exit posts ends the modal loop and is left for the caller.
      MSG message{};
      // The filter takes WM_QUIT and leaves other messages alone. The message was zeroed first, so
      // if no quit was posted its number stays 0 and quitCode_ becomes -1.
      PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      quitCode_ = message.message == WM_QUIT ? static_cast<int>(message.wParam) : -1;
      // Set last, so whoever sees done_ true also finds result_ and quitCode_ stored.
      done_ = true;
    });
    // A constructor cannot hold an ASSERT, so a timeout is recorded as a failure and construction
    // goes on with window_ null.
    EXPECT_TRUE(Eventually([this] { return Find() != nullptr; }));
    window_ = Find();
    // The window is listed as soon as it is made, before its controls and WM_INITDIALOG;
    // a sent message is taken only by the modal loop, so its answer means the window is set.
    SendMessageW(window_, WM_NULL, 0, 0);
  }
  // Ends the modal loop through the Exit button, then joins, because destroying a thread that is
  // still joinable terminates the process. With a transfer running Exit asks first, so a test must
  // not leave answer_ at IDNO here: the window would stay open and the join would wait for ever.
  ~RunningWindow() {
    if (!done_) LqClick(GetDlgItem(window_, IDOK));
    if (thread_.joinable()) thread_.join();
  }
  HWND Handle() const { return window_; }
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  bool Done() const { return done_; }
  int QuitCode() const { return quitCode_; }
  // Waits for the modal loop to end, so the test must already have made the window close.
  // Afterwards the thread is no longer joinable and the destructor skips its own join.
  void Join() { thread_.join(); }

  // Holds at most 255 characters and the terminator; longer text comes back cut.
  std::u16string Text(int id) const {
    WCHAR text[256];
    GetDlgItemTextW(window_, id, text, 256);
    return text;
  }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
  // Clicks a row of the device list: on its tick box or on its text.
  bool ClickRow(int row, bool tickBox) const {
    const HWND list = Item(kDeviceList);
    // LVM_GETITEMRECT reads the wanted kind of rectangle from the left field on input and
    // overwrites it with the result.
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // The row's rectangle is relative to the list, while both window rectangles are on the screen.
    // Their difference turns a point in the list into the window-relative point LqClickAt takes.
    RECT windowRect{};
    RECT listRect{};
    GetWindowRect(window_, &windowRect);
    GetWindowRect(list, &listRect);
    // With the window at 100,200, the list at 110,220 and a row from 20 to 36, a tick box click
    // goes to x = 10 + 5 = 15 and y = 20 + 28 = 48. An x of 40 instead lands on the row's text,
    // which selects it without ticking.
    return LqClickAt(window_, {listRect.left - windowRect.left + (tickBox ? 5 : 40),
                               listRect.top - windowRect.top + (item.top + item.bottom) / 2}) !=
           FALSE;
  }
  int Rows() const {
    return static_cast<int>(SendMessageW(Item(kDeviceList), LVM_GETITEMCOUNT, 0, 0));
  }

 private:
  // Walks from the top, so only depth 0 can be the main window. The title must match in full,
  // which keeps the box titled "About Output" from being taken for it.
  static HWND Find() {
    HWND found = nullptr;
    LqWalkWindows(nullptr, [&](const LqWindowState& state) {
      // Shown once its start is over, with its texts in the system language.
      if (state.depth == 0 && state.windowClass == u"#32770" && state.text == u"Output" &&
          state.visible) {
        found = state.window;
      }
    });
    return found;
  }

  COutputDlg dialog_;
  std::thread thread_;
  HWND window_ = nullptr;
  // These three are written on the window's thread and read on the test's, hence atomic. A quit
  // code of -5 means the loop has not ended; -1 means it ended without a quit message.
  std::atomic<bool> done_{false};
  std::atomic<INT_PTR> result_{-5};
  std::atomic<int> quitCode_{-5};
};

class MainWindowTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Message boxes come up while the dialog works on its own thread and the test body reads the
    // texts from another. The list is therefore locked and the answer atomic, so a test can change
    // it between two clicks.
    LqSetMessageBoxResponder([this](const LqMessageBox& box) {
      std::lock_guard lock(boxesLock_);
      boxes_.push_back(box.text);
      return answer_.load();
    });
  }
  void TearDown() override {
    // The responder holds a pointer to this fixture, so it is taken out before anything is torn
    // down. The RunningWindow, a local of the test body, is gone by then.
    LqSetMessageBoxResponder({});
    LinkTest::TearDown();
  }
  // Returns a copy taken under the lock. Texts pile up over the whole test, so back() is the
  // latest box and the size tells whether a new one came.
  std::vector<std::u16string> Boxes() {
    std::lock_guard lock(boxesLock_);
    return boxes_;
  }

  // Yes by default, which lets a window destroyed in the middle of a transfer close without help.
  std::atomic<int> answer_{IDYES};
  std::mutex boxesLock_;
  std::vector<std::u16string> boxes_;
};

TEST_F(MainWindowTest, WithoutMachinesOnlyExitWorks) {
  ASSERT_EQ(Scan(), 0);
  RunningWindow window(*manager_, slots_);
  EXPECT_EQ(window.Rows(), 0);
  EXPECT_TRUE(IsDlgButtonChecked(window.Handle(), kModeData) == BST_CHECKED);
  EXPECT_FALSE(window.Enabled(kModeData));
  // Unplug and Cancel take turns being visible: idle shows Unplug, here disabled for want of a
  // machine.
  EXPECT_TRUE(window.Visible(kUnplugButton));
  EXPECT_FALSE(window.Enabled(kUnplugButton));
  EXPECT_FALSE(window.Visible(kCancelButton));
  EXPECT_FALSE(window.Visible(kSaveButton));
  EXPECT_FALSE(window.Enabled(kSendButton));
  // No job was written in this test, so the byte count is 0; the next test writes 3000 bytes and
  // reads 3000 here.
  EXPECT_EQ(window.Text(kSumBox), u"0");
  // The system menu keeps Minimize and About only; the caption cannot close the window.
  EXPECT_FALSE(LqCloseWindow(window.Handle()));
  // Enter is the Exit button: with no transfer running the program ends.
  ASSERT_TRUE(LqPressKey(window.Handle(), VK_RETURN));
  // The quit code is stored only after DoModal returns, so it can be read reliably only once the
  // thread is joined.
  window.Join();
  EXPECT_EQ(window.QuitCode(), 18);
}

TEST_F(MainWindowTest, TickedMachinesGetTheJobByteForByte) {
  const std::string job = MakeJob(3000);
  WriteJob(job);
  MachineFirmware& first = AddMachine('e', Id(1));
  MachineFirmware& second = AddMachine('f', Id(2));
  ASSERT_EQ(Scan(), 2);
  RunningWindow window(*manager_, slots_);
  ASSERT_EQ(window.Rows(), 2);
  // The box shows the size of the waiting job in bytes.
  EXPECT_EQ(window.Text(kSumBox), u"3000");
  EXPECT_TRUE(window.Enabled(kSendButton));
  // Nothing ticked: the command asks for a machine.
  ASSERT_TRUE(LqClick(window.Item(kSendButton)));
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"Please choose a device!"}));
  ASSERT_TRUE(window.ClickRow(0, true));
  ASSERT_TRUE(window.ClickRow(1, true));
  ASSERT_TRUE(LqClick(window.Item(kSendButton)));
  // Waits until each machine has a job before looking at how it ended, since back() on an empty
  // list is undefined.
  ASSERT_TRUE(Eventually([&] { return first.Jobs().size() == 1 && second.Jobs().size() == 1; }));
  ASSERT_TRUE(Eventually([&] {
    return first.Jobs().back().end == JobEnd::Complete &&
           second.Jobs().back().end == JobEnd::Complete;
  }));
  for (MachineFirmware* machine : {&first, &second}) {
    const ReceivedJob received = machine->Jobs().back();
    // A machine may hold more bytes than the job has, so only the leading part is compared. This
    // check also keeps the iterator range below inside the received bytes.
    ASSERT_GE(received.bytes.size(), job.size());
    EXPECT_EQ(
        std::string(received.bytes.begin(), received.bytes.begin() + static_cast<long>(job.size())),
        job);
  }
  // The current machine (the last ticked) shows its final text; the transfer is over.
  ASSERT_TRUE(
      Eventually([&] { return window.Text(kProgressBox) == u"Device 2 finished sending data."; }));
  // The buttons are polled apart from the progress text, as the two need not change at the same
  // moment.
  EXPECT_TRUE(
      Eventually([&] { return window.Visible(kUnplugButton) && !window.Visible(kCancelButton); }));
}

TEST_F(MainWindowTest, StoredFilesAreListedRunAndDeleted) {
  WriteJob(MakeJob(500));
  MachineFirmware& firmware = AddMachine('e', Id(1));
  ASSERT_EQ(Scan(), 1);
  // Machine 'e' serves drive E:, and the file must be there before the window opens, because the
  // list is checked straight after the start.
  CreateDirectoryW(u"E:\\LORQUEN", nullptr);
  HANDLE file = CreateFileW(u"E:\\LORQUEN\\job.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  RunningWindow window(*manager_, slots_);
  const HWND files = window.Item(kFileList);
  ASSERT_EQ(SendMessageW(files, LB_GETCOUNT, 0, 0), 1);
  EXPECT_FALSE(window.Enabled(kRunButton));
  // Select the file and the machine's row, then Run.
  RECT listRect{};
  // Same conversion as in ClickRow; five pixels in from the list's corner hits its first and only
  // entry.
  RECT windowRect{};
  GetWindowRect(files, &listRect);
  GetWindowRect(window.Handle(), &windowRect);
  ASSERT_TRUE(LqClickAt(window.Handle(),
                        {listRect.left - windowRect.left + 5, listRect.top - windowRect.top + 5}));
  EXPECT_TRUE(window.Enabled(kRunButton));
  // Run with the row not ticked asks for a machine.
  ASSERT_TRUE(window.ClickRow(0, false));
  ASSERT_TRUE(LqClick(window.Item(kRunButton)));
  EXPECT_EQ(Boxes().back(), u"Please choose a device!");
  ASSERT_TRUE(window.ClickRow(0, true));
  ASSERT_TRUE(LqClick(window.Item(kRunButton)));
  // 0xF9 is the first byte that RunRequest builds. The command travels to the machine on its own
  // time, so the log is polled rather than read once.
  ASSERT_TRUE(Eventually([&] {
    for (const FirmwareCommand& command : firmware.Commands()) {
      if (command.code == 0xF9) return true;
    }
    return false;
  }));
  for (const FirmwareCommand& command : firmware.Commands()) {
    if (command.code != 0xF9) continue;
    // Guards the range below, which reads 13 bytes: eight of name, a dot, three of extension and a
    // closing zero. "job.txt" arrives in capitals with five spaces after JOB. The expected string
    // is given its length so that the zero counts.
    ASSERT_GE(command.arguments.size(), 13u);
    EXPECT_EQ(std::string(command.arguments.begin(), command.arguments.begin() + 13),
              std::string("JOB     .TXT\0", 13));
  }
  // Delete removes the file without asking and leaves Run and Delete disabled.
  const std::size_t asked = Boxes().size();
  ASSERT_TRUE(LqClick(window.Item(kDeleteButton)));
  EXPECT_EQ(Boxes().size(), asked);
  EXPECT_FALSE(StoredExists(u"E:\\LORQUEN\\job.txt"));
  EXPECT_EQ(SendMessageW(files, LB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(window.Enabled(kRunButton));
  EXPECT_FALSE(window.Enabled(kDeleteButton));
}

TEST_F(MainWindowTest, SaveAsFileRefusesNamesOutsideTheRule) {
  WriteJob(MakeJob(500));
  AddMachine('e', Id(1));
  ASSERT_EQ(Scan(), 1);
  RunningWindow window(*manager_, slots_);
  ASSERT_TRUE(window.ClickRow(0, true));
  // The button is hidden: a person cannot reach it, the program's own command can.
  LqClick(window.Item(kSaveButton));
  // The click on a hidden button must have no effect at all, not even a message.
  EXPECT_TRUE(Boxes().empty());
  // The seven-letter base would fit; the four-letter extension breaks the rule.
  SetDlgItemTextW(window.Handle(), kFileNameBox, u"TOOLONG.TEXT");
  // A sent message returns after the window has handled it, so the box and the absence of the file
  // can be checked at once.
  SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(kSaveButton, BN_CLICKED), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"File name is invalid!"}));
  EXPECT_FALSE(StoredExists(u"E:\\LORQUEN\\TOOLONG.TEXT"));
}

TEST_F(MainWindowTest, NameRulesAndTheRunRequest) {
  // The limits apply to each part by itself: nine letters before the dot or four after it fail,
  // and so does an empty name. One empty part is accepted, as in "JOB." and ".TXT", and so is a
  // name without a dot.
  const struct {
    const char16_t* name;
    bool fits;
  } names[] = {{u"ABCDEFGHI.TXT", false}, {u"TOOLONG.TEXT", false}, {u"", false},
               {u"ABCDEFGH", true},       {u"JOB.", true},          {u".TXT", true},
               {u"ABCDEFGHI", false}};
  for (const auto& c : names) EXPECT_EQ(FitsEightDotThree(c.name), c.fits) << LqToUtf8(c.name);
  // One command byte, eight of name, the dot, three of extension and a closing zero make 14.
  const auto job = RunRequest(u"job.txt");
  EXPECT_EQ(std::string(job.begin(), job.end()), std::string("\xF9JOB     .TXT\0", 14));
  // Without an extension the dot is not written either: four spaces take the place of dot and
  // extension, and the length stays 14.
  const auto plain = RunRequest(u"ABCDEFGH");
  // The literal is split after \xF9 because A to F are hex digits and would be read as part of the
  // escape. "JOB" above needs no split, J not being one.
  EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string("\xF9"
                                                                 "ABCDEFGH    \0",
                                                                 14));
}

TEST_F(MainWindowTest, BorderSettingsPenGroupAndProfile) {
  // The values are power, quality, minimum and maximum speed: 50 comes out as PW50, 3 as PZ3 and
  // 800 as VS800. The minimum speed is not written as such; 60 and 65 both go with CMV10, and 24
  // with CMV4.
  EXPECT_EQ(BorderPenGroup({50, 3, 60, 800}), "CNP;CA1250;CMV10;PZ3;VS800;PW50,1;SP1;");
  EXPECT_EQ(BorderPenGroup({0, 0, 65, 1}), "CNP;CA2000;CMV10;PZ0;VS1;PW0,1;SP1;");
  // Fourteen characters reach exactly to the end of CMV4: four for "CNP;", six for "CA500;" and
  // four more.
  EXPECT_EQ(BorderPenGroup({0, 6, 24, 1}).substr(0, 14), "CNP;CA500;CMV4");
  // Read before anything is saved, so these are the defaults of an empty profile.
  const BorderSettings fresh = LoadBorderSettings();
  EXPECT_EQ(fresh.quality, 3);
  EXPECT_EQ(fresh.maxSpeed, 800);
  // Saved before the window is made, since its boxes are filled from the profile at the start.
  SaveBorderSettings({10, 9, 60, 750});
  ASSERT_EQ(Scan(), 0);
  RunningWindow window(*manager_, slots_);
  EXPECT_EQ(window.Text(kBorderMaxSpeed), u"750");
  // The quality list has no entry for 9, so nothing is selected and the answer is -1.
  EXPECT_EQ(SendMessageW(window.Item(kBorderQuality), CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(window.Text(kBorderPower), u"10");
}

// A job long enough to be stopped in the middle: hundreds of windows, each followed by the
// worker's pause.
constexpr std::size_t kLongJob = 400000;

// Both machines are caught in the middle of a long job, the question is first refused and then
// accepted, and one Cancel must stop both.
TEST_F(MainWindowTest, CancelStopsEveryTickedTransferAndLeavesNoJob) {
  WriteJob(MakeJob(kLongJob));
  MachineFirmware& first = AddMachine('e', Id(1));
  MachineFirmware& second = AddMachine('f', Id(2));
  ASSERT_EQ(Scan(), 2);
  RunningWindow window(*manager_, slots_);
  ASSERT_TRUE(window.ClickRow(0, true));
  ASSERT_TRUE(window.ClickRow(1, true));
  ASSERT_TRUE(LqClick(window.Item(kSendButton)));
  // Cancel takes Unplug's place while the transfer runs.
  ASSERT_TRUE(
      Eventually([&] { return window.Visible(kCancelButton) && !window.Visible(kUnplugButton); }));
  // Busy alone is not enough: each machine must already hold a job, or the check at the end would
  // have no unfinished job to look at.
  ASSERT_TRUE(Eventually([&] {
    return Device(1).busy && Device(2).busy && !first.Jobs().empty() && !second.Jobs().empty();
  }));
  // Unplug is out of reach while it runs; Cancel asks first.
  answer_ = IDNO;
  ASSERT_TRUE(LqClick(window.Item(kCancelButton)));
  EXPECT_EQ(Boxes().back(), u"Data transfering, Cancel now?");
  // After No the transfer goes on, so the device is still busy.
  EXPECT_TRUE(Device(1).busy);
  answer_ = IDYES;
  ASSERT_TRUE(LqClick(window.Item(kCancelButton)));
  ASSERT_TRUE(Eventually([&] { return !Device(1).busy && !Device(2).busy; }));
  ASSERT_TRUE(Eventually([&] { return window.Text(kProgressBox) == u"Canceled."; }));
  for (MachineFirmware* machine : {&first, &second}) {
    ASSERT_FALSE(machine->Jobs().empty());
    // The job's start did arrive; what must be missing is its completion.
    EXPECT_NE(machine->Jobs().back().end, JobEnd::Complete);
  }
  EXPECT_TRUE(Eventually([&] { return window.Visible(kUnplugButton); }));
}

TEST_F(MainWindowTest, ClosingDuringATransferAsksAndStopsIt) {
  WriteJob(MakeJob(kLongJob));
  MachineFirmware& firmware = AddMachine('e', Id(1));
  ASSERT_EQ(Scan(), 1);
  RunningWindow window(*manager_, slots_);
  ASSERT_TRUE(window.ClickRow(0, true));
  ASSERT_TRUE(LqClick(window.Item(kSendButton)));
  ASSERT_TRUE(Eventually([&] { return window.Visible(kCancelButton); }));
  ASSERT_TRUE(Eventually([&] { return Device(1).busy && !firmware.Jobs().empty(); }));
  answer_ = IDNO;
  // Escape takes the same way out as the Exit button and so meets the same question.
  ASSERT_TRUE(LqPressKey(window.Handle(), VK_ESCAPE));
  EXPECT_EQ(Boxes().back(), u"Data transfering, Cancel now?");
  EXPECT_FALSE(window.Done());
  answer_ = IDYES;
  ASSERT_TRUE(LqClick(window.Item(IDOK)));
  window.Join();
  // Read without polling: once the window has closed, its transfer must already have stopped.
  EXPECT_FALSE(Device(1).busy);
  EXPECT_NE(firmware.Jobs().back().end, JobEnd::Complete);
}

TEST_F(MainWindowTest, UnplugEjectsTheTickedMachinesAndTheListFollows) {
  WriteJob(MakeJob(500));
  AddMachine('e', Id(1));
  AddMachine('f', Id(2));
  ASSERT_EQ(Scan(), 2);
  RunningWindow window(*manager_, slots_);
  ASSERT_TRUE(LqClick(window.Item(kUnplugButton)));
  EXPECT_EQ(Boxes().back(), u"Please choose a device!");
  // Row 1 is the second machine, so 001 must be the one left over at the end.
  ASSERT_TRUE(window.ClickRow(1, true));
  answer_ = IDNO;
  ASSERT_TRUE(LqClick(window.Item(kUnplugButton)));
  EXPECT_EQ(Boxes().back(), u"Unplug selected devices?");
  // Refusing the question leaves the list as it was.
  EXPECT_EQ(window.Rows(), 2);
  answer_ = IDYES;
  ASSERT_TRUE(LqClick(window.Item(kUnplugButton)));
  ASSERT_TRUE(Eventually([&] { return window.Rows() == 1; }));
  WCHAR text[16];
  // In order: the mask, row 0, column 0, two state fields, then the buffer with its size. The
  // control writes the text into the buffer.
  LVITEMW item{LVIF_TEXT, 0, 0, 0, 0, text, 16, 0, 0, 0};
  SendMessageW(window.Item(kDeviceList), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(text), u"001");
}

TEST_F(MainWindowTest, ARowsTipShowsEveryColumnByTitle) {
  WriteJob(MakeJob(500));
  AddMachine('e', Id(7));
  ASSERT_EQ(Scan(), 1);
  RunningWindow window(*manager_, slots_);
  const HWND list = window.Item(kDeviceList);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  RECT windowRect{};
  RECT listRect{};
  GetWindowRect(window.Handle(), &windowRect);
  GetWindowRect(list, &listRect);
  // Rests the pointer on the row's text, three pixels below its top edge, with the same move from
  // list to window coordinates as a click.
  ASSERT_TRUE(LqMoveMouse(window.Handle(), {listRect.left - windowRect.left + 60,
                                            listRect.top - windowRect.top + row.top + 3}));
  std::u16string tip;
  LqWalkWindows(nullptr, [&](const LqWindowState& state) {
    if (state.windowClass == u"tooltips_class32" && state.visible) tip = state.text;
  });
  // One line per column, title before value, with the id padded to three digits. The flag cell
  // holds a single space, hence two after its colon.
  EXPECT_EQ(tip, u"ID: 007\nFlag:  \nVersion: 2.9.2\nKernel Version: K1.03");
}

TEST_F(MainWindowTest, TheListFollowsMachinesComingAndGoing) {
  WriteJob(MakeJob(500));
  AddMachine('e', Id(1));
  ASSERT_EQ(Scan(), 1);
  RunningWindow window(*manager_, slots_);
  ASSERT_EQ(window.Rows(), 1);
  AddMachine('g', Id(3));
  // The mask has one bit per drive letter counted from A, so 'g' is bit 6, or 64, and 'e' below is
  // bit 4, or 16.
  LqBroadcastVolumeChange(DBT_DEVICEARRIVAL, 1u << ('g' - 'a'));
  ASSERT_TRUE(Eventually([&] { return window.Rows() == 2; }));
  // The simulated machine itself keeps running; the broadcast alone must take its row away.
  LqBroadcastVolumeChange(DBT_DEVICEREMOVECOMPLETE, 1u << ('e' - 'a'));
  ASSERT_TRUE(Eventually([&] { return window.Rows() == 1; }));
  WCHAR text[16];
  LVITEMW item{LVIF_TEXT, 0, 0, 0, 0, text, 16, 0, 0, 0};
  SendMessageW(window.Item(kDeviceList), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(text), u"003");
}

TEST_F(MainWindowTest, SaveAsFileStoresTheJobOrSaysTheMachineIsFull) {
  const std::string job = MakeJob(800);
  WriteJob(job);
  AddMachine('e', Id(1));
  DriveOptions small;
  // Less than the 800 bytes of the job, so this machine must be refused while the other one
  // stores.
  small.freeBytes = 700;
  AddMachine('f', Id(2), small);
  ASSERT_EQ(Scan(), 2);
  RunningWindow window(*manager_, slots_);
  ASSERT_TRUE(window.ClickRow(0, true));
  ASSERT_TRUE(window.ClickRow(1, true));
  // The click gives the field the keyboard focus, which the typing needs.
  ASSERT_TRUE(LqClick(window.Item(kFileNameBox)));
  ASSERT_TRUE(LqTypeText(window.Handle(), u"JOB.TXT"));
  // The button is hidden; its command comes as the button would send it.
  SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(kSaveButton, BN_CLICKED), 0);
  // The whole list is compared, so the machine with room must not have raised a box of its own.
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{
                         u"Device 002 has no enough space to save file\u3002\nPlease delete some "
                         u"useless files and try again!"}));
  // The file can be seen before it is fully written, so the device must also have gone idle before
  // the content is read.
  ASSERT_TRUE(Eventually([&] { return StoredExists(u"E:\\LORQUEN\\JOB.TXT") && !Device(1).busy; }));
  CFile stored;
  ASSERT_TRUE(stored.Open(u"E:\\LORQUEN\\JOB.TXT", CFile::modeRead));
  // Sized by the file's length, then cut to what Read really delivered, so a short read shows up
  // as a difference below.
  std::string bytes(static_cast<std::size_t>(stored.GetLength()), '\0');
  bytes.resize(stored.Read(bytes.data(), static_cast<UINT>(bytes.size())));
  // A stored file is the job followed by 100 asterisks: 800 bytes become 900.
  EXPECT_EQ(bytes, job + std::string(100, '*'));
  EXPECT_FALSE(StoredExists(u"F:\\LORQUEN\\JOB.TXT"));
}

TEST_F(MainWindowTest, BorderModeSendsTheComposedBorderJobAndKeepsTheSettings) {
  WriteJob(MakeJob(500));
  // Two files feed the border job, a header and a body; the check on PD10,0 further down proves
  // that the body reached the machine.
  WriteText("drive_c/WINDOWS/system32/lqborderheadertempfile", "POS1,2,3,4,0;CUT;");
  WriteText("drive_c/WINDOWS/system32/lqbordertempfile", "PU0,0;PD10,0;OV;");
  MachineFirmware& firmware = AddMachine('e', Id(1));
  ASSERT_EQ(Scan(), 1);
  {
    // The inner scope closes the window before the profile is read back, so the last check sees
    // what the closed program left behind.
    RunningWindow window(*manager_, slots_);
    // The boxes start from the empty profile, each on its list entry.
    EXPECT_EQ(window.Text(kBorderPower), u"0");
    EXPECT_EQ(window.Text(kBorderQuality), u"3");
    EXPECT_EQ(window.Text(kBorderMinSpeed), u"60");
    EXPECT_EQ(window.Text(kBorderMaxSpeed), u"800");
    // The border fields are locked in data mode and the file name in border mode; changing the
    // mode swaps them.
    EXPECT_FALSE(window.Enabled(kBorderPower));
    ASSERT_TRUE(LqClick(window.Item(kModeBorder)));
    EXPECT_TRUE(window.Enabled(kBorderPower));
    EXPECT_FALSE(window.Enabled(kFileNameBox));
    // Into the field, its text selected, typed over.
    ASSERT_TRUE(LqClick(GetDlgItem(window.Item(kBorderMaxSpeed), 1001)));
    // Home and then Shift+End select the whole text, so typing replaces 800 instead of adding to
    // it.
    ASSERT_TRUE(LqPressKey(window.Handle(), VK_HOME));
    ASSERT_TRUE(LqPressKey(window.Handle(), VK_END, LQ_SHIFT));
    ASSERT_TRUE(LqTypeText(window.Handle(), u"4000"));
    ASSERT_TRUE(window.ClickRow(0, true));
    ASSERT_TRUE(LqClick(window.Item(kSendButton)));
    ASSERT_TRUE(Eventually([&] {
      const auto jobs = firmware.Jobs();
      return !jobs.empty() && jobs.back().kind == ReceivedKind::Border &&
             jobs.back().end == JobEnd::Complete;
    }));
    const std::vector<ReceivedJob> jobs = firmware.Jobs();
    const auto bytes = JobCommandBytes(jobs.back());
    const std::string text(bytes.begin(), bytes.end());
    // The profile's quality 3 and minimum speed 60 give the same CA1250;CMV10 as in the pen group
    // test, now with the typed 4000 and power 0.
    EXPECT_NE(text.find("CNP;CA1250;CMV10;PZ3;VS4000;PW0,1;SP1;"), std::string::npos) << text;
    EXPECT_NE(text.find("PD10,0;OV;"), std::string::npos) << text;
    // Waits for the transfer to end, so that closing the window does not meet the question about
    // cancelling.
    ASSERT_TRUE(Eventually([&] { return !Device(1).busy; }));
  }
  // The typed value is kept and shown as typed text at the next start.
  EXPECT_EQ(LoadBorderSettings().maxSpeed, 4000);
}

TEST_F(MainWindowTest, AboutOpensFromTheSystemMenuAndCloses) {
  ASSERT_EQ(Scan(), 0);
  RunningWindow window(*manager_, slots_);
  // Chosen from a second thread, because the call may not return while the About box is open and
  // this thread has to close it.
  std::thread choose([&] { LqChooseSystemMenuItem(window.Handle(), kAboutCommand); });
  HWND about = nullptr;
  ASSERT_TRUE(Eventually([&] {
    LqWalkWindows(nullptr, [&](const LqWindowState& state) {
      if (state.depth == 0 && state.text == u"About Output" && state.visible) about = state.window;
    });
    return about != nullptr;
  }));
  // A modal box disables its owner for as long as it is open.
  EXPECT_FALSE(IsWindowEnabled(window.Handle()));
  WCHAR text[64];
  GetDlgItemTextW(about, 1034, text, 64);
  EXPECT_EQ(std::u16string(text), u"Version: 2.9.2");
  ASSERT_TRUE(LqClick(GetDlgItem(about, IDOK)));
  // Joined only after OK has been clicked, when nothing holds the menu call any longer.
  choose.join();
  EXPECT_TRUE(Eventually([&] { return !IsWindow(about) && IsWindowEnabled(window.Handle()); }));
}

}  // namespace

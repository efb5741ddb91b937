/*
 * Tests which windows count as top-level and how a volume change is broadcast to them. Both window
 * procedures pass WM_DEVICECHANGE to one recorder, which copies the broadcast into a shared list
 * under a mutex, since windows of different threads add to it. The fixture empties the list before
 * each test. The tests read it without the lock, so they do so only when no other thread can still
 * add to it.
 */
#include "platform/device_change.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "platform_testing/temp_prefix.h"

namespace {

// One WM_DEVICECHANGE as a window saw it, copied out of the broadcast while it was valid.
struct Change {
  HWND window;
  WPARAM event;
  DWORD size;
  DWORD deviceType;
  // Bit n stands for the letter n places after A; 0 when the change is not about a volume.
  DWORD unitMask;
  // The thread the procedure ran on, which shows whether the message was delivered by the window's
  // owner.
  DWORD thread;
};

std::mutex seenMutex;
std::vector<Change> seen;

void Note(HWND window, WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  Change change{
      window, wParam, header->dbch_size, header->dbch_devicetype, 0, GetCurrentThreadId()};
  // Only the common header may be read until its type says that the longer volume structure
  // follows.
  if (header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
    change.unitMask = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
  }
  std::lock_guard lock(seenMutex);
  seen.push_back(change);
}

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) Note(window, wParam, lParam);
  return TRUE;
}

INT_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) Note(dialog, wParam, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Child controls, there so that the enumeration has windows it must leave out.
constexpr LqDialogItem kItems[] = {
    {1017, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10},
    {1019, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 10, 10, 10},
};
constexpr LqDialogTemplate kTemplate = {WS_POPUP, 0, 0, 100, 40, u"", 0, nullptr, kItems, 2};

BOOL Collect(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

BOOL StopAtFirst(HWND window, LPARAM parameter) {
  *reinterpret_cast<HWND*>(parameter) = window;
  // FALSE stops the enumeration, so the handle stored is the first one and EnumWindows itself
  // returns FALSE.
  return FALSE;
}

class DeviceChangeTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    std::lock_guard lock(seenMutex);
    seen.clear();
  }
};

}  // namespace

TEST_F(DeviceChangeTest, TopLevelWindowsAreDialogsAndMessageWindowsNotControls) {
  const HWND first = LqCreateMessageWindow(WindowProcedure);
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, DialogProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  std::vector<HWND> windows;
  EXPECT_TRUE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows)));
  EXPECT_EQ(windows, (std::vector<HWND>{first, dialog}));

  HWND stoppedAt = nullptr;
  EXPECT_FALSE(EnumWindows(StopAtFirst, reinterpret_cast<LPARAM>(&stoppedAt)));
  EXPECT_EQ(stoppedAt, first);

  DestroyWindow(first);
  windows.clear();
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, std::vector<HWND>{dialog});
  SetLastError(kPrimed);
  EXPECT_FALSE(EnumWindows(nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DestroyWindow(dialog);
}

// A plug seen by a follower thread reaches the main window on its own thread, with the
// letters of the drive, and the window of another thread as well.
TEST_F(DeviceChangeTest, ArrivalAndRemovalReachEveryTopLevelWindowOnItsOwnThread) {
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, DialogProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  std::atomic<HWND> other{nullptr};
  std::atomic<DWORD> otherThread{0};
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A window gets messages from other threads only while its own thread looks at its queue, so
  // this one does so between waits of a millisecond. It also destroys the window, which only the
  // creating thread may do.
  std::thread owner([&] {
    other = LqCreateMessageWindow(WindowProcedure);
    otherThread = GetCurrentThreadId();
    MSG message{};
    while (WaitForSingleObject(stop, 1) == WAIT_TIMEOUT) {
      PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    }
    DestroyWindow(other);
  });
  while (other.load() == nullptr) Sleep(1);

  std::atomic<DWORD> arrived{0};
  std::atomic<DWORD> removed{0};
  std::atomic<bool> done{false};
  std::thread follower([&] {
    arrived = LqBroadcastVolumeChange(DBT_DEVICEARRIVAL, 1u << 4);  // E:
    // Bits 4 and 6 give 0x10 | 0x40 = 0x50: E: and G: in one broadcast.
    removed = LqBroadcastVolumeChange(DBT_DEVICEREMOVECOMPLETE, (1u << 4) | (1u << 6));
    done = true;
  });
  MSG message{};
  // The dialog belongs to this thread, so it must keep serving messages until the follower is
  // done. Joining the follower at once would leave the dialog unable to take the broadcasts.
  while (!done) {
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    Sleep(1);
  }
  follower.join();
  // Set only after both broadcasts, so the other window lives through them.
  SetEvent(stop);
  owner.join();
  CloseHandle(stop);

  EXPECT_EQ(arrived, 2u);
  EXPECT_EQ(removed, 2u);
  ASSERT_EQ(seen.size(), 4u);
  const DWORD me = GetCurrentThreadId();
  // Both windows hear the arrival before either hears the removal, the dialog first because it was
  // made first. The size is 20 because four DWORDs and a WORD make 18 bytes, padded to a multiple
  // of four.
  const Change expected[] = {
      {dialog, DBT_DEVICEARRIVAL, 20, DBT_DEVTYP_VOLUME, 0x10, me},
      {other, DBT_DEVICEARRIVAL, 20, DBT_DEVTYP_VOLUME, 0x10, otherThread},
      {dialog, DBT_DEVICEREMOVECOMPLETE, 20, DBT_DEVTYP_VOLUME, 0x50, me},
      {other, DBT_DEVICEREMOVECOMPLETE, 20, DBT_DEVTYP_VOLUME, 0x50, otherThread},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].window, expected[i].window);
    EXPECT_EQ(seen[i].event, expected[i].event);
    EXPECT_EQ(seen[i].size, expected[i].size);
    EXPECT_EQ(seen[i].deviceType, expected[i].deviceType);
    EXPECT_EQ(seen[i].unitMask, expected[i].unitMask);
    EXPECT_EQ(seen[i].thread, expected[i].thread);
  }
  DestroyWindow(dialog);
}

TEST_F(DeviceChangeTest, OtherEventsAndEmptyMasksAreRefusedUnsent) {
  const HWND window = LqCreateMessageWindow(WindowProcedure);
  // Two rows carry an event that is neither arrival nor removal; the last has a valid event but
  // names no drive.
  const struct {
    DWORD event;
    DWORD mask;
  } refused[] = {{0x8001, 1}, {0, 1}, {DBT_DEVICEARRIVAL, 0}};
  for (const auto& request : refused) {
    SetLastError(kPrimed);
    EXPECT_EQ(LqBroadcastVolumeChange(request.event, request.mask), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(seen.empty());
  // Without a window nothing is reached, and that is no failure.
  DestroyWindow(window);
  // The count is 0 here as for a refusal, so only the last error tells the two apart.
  SetLastError(kPrimed);
  EXPECT_EQ(LqBroadcastVolumeChange(DBT_DEVICEARRIVAL, 1), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

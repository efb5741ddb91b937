/*
 * Checks message windows and the per-thread queues behind them. Record, the usual window procedure
 * here, notes each call in seen and returns twice lParam, so a test can tell both where a message
 * was handled and whether its result came back. Posted messages wait until the owning thread
 * fetches and dispatches them, whereas sent ones run while that thread looks at its queue. A test
 * that expects a send from another thread must therefore keep pumping, or the sender would wait
 * forever.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr UINT kProgress = WM_USER + 1;
constexpr UINT kChanged = WM_USER + 2;

// What the window procedure saw, on which thread.
struct Seen {
  UINT message;
  WPARAM wParam;
  DWORD thread;
};
std::vector<Seen> seen;  // written only on the window's thread

LRESULT Record(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back({message, wParam, GetCurrentThreadId()});
  return lParam * 2;
}

}  // namespace

class WindowTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // The vector is shared by all tests, so entries of an earlier one would spoil the counts.
    seen.clear();
  }
};

TEST_F(WindowTest, PostedMessagesReachTheWindowsThreadInOrder) {
  const HWND window = LqCreateMessageWindow(Record);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
  std::thread worker([&] {
    for (WPARAM i = 0; i < 5; ++i) EXPECT_TRUE(PostMessageW(window, kProgress, i, 0));
    EXPECT_TRUE(PostMessageW(window, kChanged, 9, 0));
  });
  // After the join all six messages are queued, so the checks below need no waiting.
  worker.join();
  MSG message{};
  // A range filter takes the later message first.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, kChanged, kChanged, PM_REMOVE));
  EXPECT_EQ(message.wParam, 9u);
  for (WPARAM i = 0; i < 5; ++i) {
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, i);
    DispatchMessageW(&message);
  }
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  // Five and not six: the message taken through the filter was never dispatched.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4].thread, GetCurrentThreadId());

  PostQuitMessage(3);
  // FALSE marks the quit message, whose wParam carries the exit code.
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, SendMessageFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult) {
  const HWND window = LqCreateMessageWindow(Record);
  std::atomic<LRESULT> result{0};
  std::atomic<bool> sent{false};
  std::thread worker([&] {
    result = SendMessageW(window, kChanged, 1, 21);
    // Set after the result is stored, so the loop below ends only once the result can be read.
    sent = true;
  });
  MSG message{};
  // The owner handles the sent message while it looks at its queue.
  while (!sent) {
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    Sleep(1);
  }
  worker.join();
  // Record doubled the 21 that was sent, so the value went to the owner's thread and back.
  EXPECT_EQ(result, 42);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].thread, GetCurrentThreadId());
  EXPECT_EQ(SendMessageW(window, kChanged, 2, 5), 10);  // on its own thread: a direct call
  DestroyWindow(window);
}

TEST_F(WindowTest, TwoThreadsSendingToEachOtherDoNotBlock) {
  const HWND mine = LqCreateMessageWindow(Record);
  std::atomic<HWND> theirs{nullptr};
  const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    theirs = LqCreateMessageWindow(
        [](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT { return lParam + 1; });
    // Record answers 8 for the 4 sent, but only while the main thread waits in its own send or
    // looks at its queue.
    EXPECT_EQ(SendMessageW(mine, kProgress, 0, 4), 8);
    MSG pumped{};
    // Goes on pumping after its own send, since the main thread's may still be unanswered; leaving
    // now would block it.
    while (WaitForSingleObject(done, 1) == WAIT_TIMEOUT) {
      PeekMessageW(&pumped, nullptr, 0, 0, PM_REMOVE);
    }
    DestroyWindow(theirs);
  });
  while (theirs.load() == nullptr) Sleep(1);
  // Each send is answered while its sender waits for its own.
  EXPECT_EQ(SendMessageW(theirs, kProgress, 0, 1), 2);
  MSG message{};
  // The worker's send may not have arrived while the main thread was sending, so the queue is
  // served until Record has run once.
  while (seen.empty()) {
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    Sleep(1);
  }
  SetEvent(done);
  worker.join();
  CloseHandle(done);
  DestroyWindow(mine);
}

TEST_F(WindowTest, BadWindowsAndThreadsAreRefused) {
  const HWND window = LqCreateMessageWindow(Record);
  EXPECT_TRUE(DestroyWindow(window));
  MSG message{};
  SetLastError(kPrimed);
  EXPECT_FALSE(PostMessageW(window, kProgress, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(kPrimed);
  EXPECT_EQ(SendMessageW(window, kProgress, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(kPrimed);
  // An error gives -1, not FALSE, so a loop that only tests for nonzero would take it for a
  // message.
  EXPECT_EQ(GetMessageW(&message, window, 0, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(kPrimed);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0u, kProgress, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  SetLastError(kPrimed);
  EXPECT_EQ(LqCreateMessageWindow(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Only the owner destroys a window; a thread message needs no window.
  const HWND owned = LqCreateMessageWindow(Record);
  std::thread other([&] {
    SetLastError(kPrimed);
    EXPECT_FALSE(DestroyWindow(owned));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  });
  other.join();
  EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kChanged, 7, 0));
  // Peeking with PM_NOREMOVE leaves the message queued, so the next call finds it again and the
  // one after finds nothing.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  // Posted messages of a destroyed window are dropped.
  PostMessageW(owned, kProgress, 0, 0);
  DestroyWindow(owned);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

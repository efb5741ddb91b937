/*
 * Covers events, mutexes, critical sections, interlocked counters and the scaling of time. Waits
 * with a time-out of 0 serve as polls, so many checks read the state of an object without delay.
 * Where threads or processes must meet, joins, an atomic counter or pipes set the order, and short
 * real sleeps give the other side time to block. Time bounds are loose, so that a busy machine
 * does not fail them.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/thread.h"
#include "platform_testing/temp_prefix.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures real time, which the time scale does not affect, on a clock that never jumps.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

class SyncTest : public TempPrefixTest {
 protected:
  // Tests call this in mid-run, so a new scale has to take effect in a process that has already
  // waited.
  void SetTimeScale(const std::string& scale) const {
    WriteText("setup.conf", "time_scale=" + scale + "\n");
  }
};

TEST_F(SyncTest, ManualResetEventsStaySignalledAutoResetOnesReleaseOneWait) {
  // The second argument selects manual reset and the third the initial state, so one event starts
  // unset and the other set.
  const HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);

  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);  // created signalled
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);   // and consumed by one wait

  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_TRUE(CloseHandle(automatic));
  SetLastError(kPrimed);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(manual));
  SetLastError(kPrimed);
  // Events with a name are refused, unlike the named mutexes further down.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"named"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(SyncTest, AnEventSetByAnotherThreadEndsTheWait) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread setter([&] {
    // The pause lets the main thread block first. The other order passes too, as a manual-reset
    // event stays set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  setter.join();
  CloseHandle(event);
}

// A manual-reset event set and at once reset again releases every thread waiting on it,
// as a poller that pulses its event relies on.
TEST_F(SyncTest, ASetFollowedByAResetReleasesEveryWaitingThread) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> waiting{0};
  // Sized before the threads start, so the references they hold stay valid. The initial value
  // shows up if a thread never stores its result.
  std::vector<DWORD> results(2, WAIT_FAILED);
  std::vector<std::thread> waiters;
  for (DWORD& result : results) {
    waiters.emplace_back([&] {
      ++waiting;
      result = WaitForSingleObject(event, 5000);
    });
  }
  while (waiting < 2) std::this_thread::yield();
  // The counter only tells that the threads are about to wait. Without this pause the pulse could
  // pass before they block, and they would time out.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A waiter that woke and only then looked at the event would find it reset, so the set itself
  // has to release those already waiting.
  EXPECT_TRUE(SetEvent(event));
  EXPECT_TRUE(ResetEvent(event));
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(results, std::vector<DWORD>(2, WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // a later wait sees the reset
  CloseHandle(event);
}

TEST_F(SyncTest, TheTimeScaleShortensSleepsAndTimeOutsAndSpeedsUpTheTicks) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Unscaled, a 60 ms time-out lasts at least about that long.
  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
  // The bound lies below 60 to allow for rounding in the timers.
  EXPECT_GE(MillisecondsSince(start), 50.0);

  SetTimeScale("0.01");
  EXPECT_DOUBLE_EQ(LqTimeScale(), 0.01);
  start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 20000), WAIT_TIMEOUT);  // 200 ms of real time
  // Another 200 ms of real time, so about 400 in all. Without scaling the two steps would take 40
  // seconds.
  Sleep(20000);
  const double elapsed = MillisecondsSince(start);
  EXPECT_GE(elapsed, 300.0);
  EXPECT_LT(elapsed, 5000.0);

  const DWORD before = GetTickCount();
  Sleep(10000);  // 100 ms real: about 10000 ticks
  // Unsigned subtraction gives the right distance even if the tick count wraps in between.
  EXPECT_GE(GetTickCount() - before, 8000u);
  CloseHandle(event);
}

TEST_F(SyncTest, UnusableTimeScalesMeanNoScaling) {
  // The text nan needs care, because number parsers accept it and a plain test for zero or less
  // does not catch it.
  for (const char* text : {"0", "-1", "fast", "nan", ""}) {
    SCOPED_TRACE(text);
    SetTimeScale(text);
    EXPECT_DOUBLE_EQ(LqTimeScale(), 1.0);
  }
}

TEST_F(SyncTest, WaitingForSeveralObjectsReportsTheFirstSignalledOrAll) {
  HANDLE events[3];
  for (HANDLE& event : events) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(events[2]);
  // The result carries the index of the signalled event. Manual reset means that these waits use
  // nothing up, so events[2] is still set for the later ones.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);

  // The same handle twice is an error even when one signalled object would do.
  const HANDLE twice[2] = {events[0], events[0]};
  SetLastError(kPrimed);
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  for (HANDLE event : events) CloseHandle(event);
}

TEST_F(SyncTest, CriticalSectionsAreRecursiveAndExcludeOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner enters again
  std::atomic<bool> otherGotIn{false};
  std::thread other([&] {
    // Runs while the main thread holds the section, so the attempt fails at once; the call after
    // it blocks until the last leave.
    EXPECT_FALSE(TryEnterCriticalSection(&section));
    EnterCriticalSection(&section);
    otherGotIn = true;
    LeaveCriticalSection(&section);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  LeaveCriticalSection(&section);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Two enters need two leaves, and only one has happened.
  EXPECT_FALSE(otherGotIn);  // still held once
  LeaveCriticalSection(&section);
  // Joined before the section is deleted, since the thread still uses it.
  other.join();
  EXPECT_TRUE(otherGotIn);
  DeleteCriticalSection(&section);
}

TEST_F(SyncTest, InterlockedCountsLoseNoUpdates) {
  LONG count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        // Each round adds one on balance, so four threads of 10000 rounds give 40000. The extra
        // pair makes increments and decrements overlap.
        InterlockedIncrement(&count);
        InterlockedDecrement(&count);
        InterlockedIncrement(&count);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(count, 40000);
  // Exchange and compare-exchange return the old value, decrement the new one: 7 goes in, 6 comes
  // out, and since 6 matches, 1 is stored.
  EXPECT_EQ(InterlockedExchange(&count, 7), 40000);
  EXPECT_EQ(InterlockedDecrement(&count), 6);
  EXPECT_EQ(InterlockedCompareExchange(&count, 1, 6), 6);
  EXPECT_EQ(count, 1);
}

TEST_F(SyncTest, AMutexIsOwnedRecursivelyByOneThread) {
  // Created as owned, which counts as the first hold. The wait below adds a second, so two
  // releases succeed and a third is refused.
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner again
  std::thread other([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    SetLastError(kPrimed);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  });
  other.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  std::thread taker([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  });
  taker.join();
  CloseHandle(mutex);
}

TEST_F(SyncTest, ANamedMutexExistsForEveryHolderOfItsName) {
  const char16_t* name = u"3A93AE06_2751_40E3_8182_6488E146FC7D";
  SetLastError(kPrimed);
  const HANDLE first = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(first, nullptr);
  // The call clears the last error on success too, which is how a caller tells a new mutex from an
  // existing one.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const HANDLE second = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));
  const HANDLE again = CreateMutexW(nullptr, FALSE, name);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // the last handle took the name with it
  CloseHandle(again);
}

// Two pipes keep the processes in step: the child reports on ready once it owns the mutex, then
// holds it until a byte arrives on release.
TEST_F(SyncTest, ANamedMutexIsSeenByAnotherProcessUntilItDies) {
  const char16_t* name = u"single-instance";
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const HANDLE mine = CreateMutexW(nullptr, TRUE, name);
    const char state = mine != nullptr && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    (void)!::write(ready[1], &state, 1);
    char ignored = 0;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  char state = 0;
  // Blocks until the child has made its mutex; otherwise the parent might create the name first.
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  EXPECT_EQ(state, 'y');

  const HANDLE seen = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(seen, 30), WAIT_TIMEOUT);  // the child owns it
  // This handle has to go before the final check, as it would keep the name alive after the
  // child's death.
  EXPECT_TRUE(CloseHandle(seen));

  (void)!::write(release[1], "x", 1);
  int status = 0;
  // The child exits without releasing or closing anything, so once it has been collected, its
  // death alone must have freed the name.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const HANDLE after = CreateMutexW(nullptr, FALSE, name);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The mutex is a new one without an owner, so it is free at once.
  EXPECT_EQ(WaitForSingleObject(after, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(after));
  CloseHandle(after);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

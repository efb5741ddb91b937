/*
 * Checks thread creation, suspension, exit codes and the lifetime of worker objects. Threads are
 * created suspended, so that the state before the start can be examined and a worker's settings
 * changed without a race. The two events in a Gate then steer the worker: it reports through one
 * and waits for the other before it ends with code 5.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/mfc.h"
#include "platform/sync.h"
#include "platform_testing/temp_prefix.h"

namespace {

std::atomic<int> runs{0};

// The parameter comes back as the exit code, so the test can follow a value into the thread and
// out again.
DWORD CountRun(LPVOID parameter) {
  ++runs;
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

struct Gate {
  HANDLE started;
  HANDLE proceed;
};

UINT WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  SetEvent(gate->started);
  WaitForSingleObject(gate->proceed, INFINITE);
  return 5;
}

// True when `handle` stops being a handle within about a second.
bool ClosesSoon(HANDLE handle) {
  for (int i = 0; i < 1000; ++i) {
    if (WaitForSingleObject(handle, 0) == WAIT_FAILED) return true;
    Sleep(1);
  }
  return false;
}

}  // namespace

using ThreadTest = TempPrefixTest;

TEST_F(ThreadTest, ASuspendedThreadRunsOnlyOnceResumed) {
  runs = 0;
  DWORD id = 0;
  const HANDLE thread =
      CreateThread(nullptr, 0, CountRun, reinterpret_cast<LPVOID>(42), CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  EXPECT_EQ(runs, 0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  // Resuming answers the suspend count from before the call: 1 here, and 0 further down once the
  // thread has ended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_TRUE(CloseHandle(thread));

  SetLastError(kPrimed);
  EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kPrimed);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ThreadTest, AnAutoDeletingWorkerStartedSuspendedFreesItselfWhenItEnds) {
  // Manual-reset events stay set, so a signal that comes before its wait is not lost.
  Gate gate{CreateEventW(nullptr, TRUE, FALSE, nullptr),
            CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  CWinThread* worker =
      AfxBeginThread(WaitAtGate, &gate, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(worker, nullptr);
  // Must be set before the thread runs, since the object may be gone as soon as the thread ends.
  // For the same reason the handle is copied now, and worker is not touched once the gate opens.
  worker->m_bAutoDelete = TRUE;
  const HANDLE handle = worker->m_hThread;
  EXPECT_EQ(WaitForSingleObject(gate.started, 30), WAIT_TIMEOUT);  // still suspended
  EXPECT_EQ(worker->ResumeThread(), 1u);
  EXPECT_EQ(WaitForSingleObject(gate.started, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);  // running: the object lives
  SetEvent(gate.proceed);
  // Deleting the object closed its thread handle (and the sanitizer sees no leak).
  EXPECT_TRUE(ClosesSoon(handle));
  CloseHandle(gate.started);
  CloseHandle(gate.proceed);
}

TEST_F(ThreadTest, AWorkerWithoutAutoDeleteStaysForItsCreator) {
  // The proceed event starts out set, so the worker passes the gate without being told.
  Gate gate{CreateEventW(nullptr, TRUE, FALSE, nullptr),
            CreateEventW(nullptr, TRUE, TRUE, nullptr)};
  CWinThread* worker =
      AfxBeginThread(WaitAtGate, &gate, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;
  worker->ResumeThread();
  EXPECT_EQ(WaitForSingleObject(worker->m_hThread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(worker->m_hThread, &code));
  EXPECT_EQ(code, 5u);
  // Without auto-delete the object outlives its thread, which is why m_hThread could still be read
  // after the wait.
  delete worker;
  CloseHandle(gate.started);
  CloseHandle(gate.proceed);
}

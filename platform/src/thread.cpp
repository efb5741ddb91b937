// Threads run on host threads. A thread made suspended waits at its start until
// ResumeThread brings its suspend count to 0. The thread object outlives its handles as
// long as the thread runs.
#include "platform/thread.h"

#include <unistd.h>

#include <memory>
#include <system_error>
#include <thread>

#include "platform/error.h"
#include "waitable.h"

namespace {

// The state shared by the running host thread and the handles to it. A wait is satisfied once
// finished is set, and Take consumes nothing, so every later wait succeeds too.
struct Thread final : lq::Waitable {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  DWORD suspendCount = 0;  // guarded by SyncMutex, as are the fields below
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD id = 0;
  int priority = THREAD_PRIORITY_NORMAL;

  bool Ready(DWORD) override { return finished; }
  void Take(DWORD) override {}
};

std::shared_ptr<Thread> FindThread(HANDLE thread) {
  auto found = lq::Find<Thread>(thread, lq::HandleKind::Thread);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// Takes the pointer by value: this reference keeps the object alive after the last handle is
// closed.
void RunThread(std::shared_ptr<Thread> thread) {
  {
    std::unique_lock lock(lq::SyncMutex());
    // The id is published before the suspend wait, because CreateThread blocks until it is set.
    // Waiting first would hang the creation of a suspended thread.
    thread->id = GetCurrentThreadId();
    lq::SyncChanged().notify_all();
    lq::SyncChanged().wait(lock, [&] { return thread->suspendCount == 0; });
  }
  // Runs outside the lock, since the routine may itself call functions that take SyncMutex.
  const DWORD code = thread->start(thread->parameter);
  // Code and flag change in one step, so whoever sees the thread finished also gets its final exit
  // code.
  lq::ChangeSyncState([&] {
    thread->exitCode = code;
    thread->finished = true;
  });
}

}  // namespace

// The security attributes and stack size are ignored, and flags other than CREATE_SUSPENDED are
// refused.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (start == nullptr || (creationFlags & ~CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<Thread>();
  thread->start = start;
  thread->parameter = parameter;
  thread->suspendCount = (creationFlags & CREATE_SUSPENDED) != 0 ? 1 : 0;
  try {
    // Nothing joins the host thread; its end is seen through finished. If the host cannot start
    // it, no handle has been made yet, so there is none to undo.
    std::thread(RunThread, thread).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  DWORD id = 0;
  {
    // The id is known once the thread has started; a suspended one starts at once too.
    std::unique_lock lock(lq::SyncMutex());
    // The predicate also covers a thread that stored its id before this wait began.
    lq::SyncChanged().wait(lock, [&] { return thread->id != 0; });
    id = thread->id;
  }
  if (threadId != nullptr) *threadId = id;
  const HANDLE handle = lq::InsertHandle(lq::HandleKind::Thread, std::move(thread));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

// Returns the count before the call: 1 means this call releases the thread, 0 that it was not
// suspended. The count never drops below 0.
DWORD ResumeThread(HANDLE thread) {
  auto found = FindThread(thread);
  if (!found) return static_cast<DWORD>(-1);
  DWORD previous = 0;
  lq::ChangeSyncState([&] {
    previous = found->suspendCount;
    if (found->suspendCount > 0) --found->suspendCount;
  });
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto found = FindThread(thread);
  if (!found) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Until the routine returns, the code read here is STILL_ACTIVE.
  std::lock_guard lock(lq::SyncMutex());
  *exitCode = found->exitCode;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto found = FindThread(thread);
  if (!found) return FALSE;
  // With the usual limits of -2 and 2 this admits -15 to 15, which takes in the idle and
  // time-critical levels.
  if (priority < THREAD_PRIORITY_LOWEST - 13 || priority > THREAD_PRIORITY_HIGHEST + 13) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(lq::SyncMutex());
  // The value is only recorded for GetThreadPriority; the host thread's scheduling is not touched
  // here.
  found->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto found = FindThread(thread);
  if (!found) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard lock(lq::SyncMutex());
  return found->priority;
}

DWORD GetCurrentThreadId() {
  // Cached per thread, so the system call is made once in each.
  thread_local const DWORD id = static_cast<DWORD>(::gettid());
  return id;
}

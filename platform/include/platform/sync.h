// Synchronisation objects and time: events, mutexes, waits, critical sections, interlocked
// counts, Sleep and the tick count.
// Supported: CreateEventW (manual- and auto-reset, initial state; unnamed only, a name
// fails with ERROR_NOT_SUPPORTED), SetEvent, ResetEvent; CreateMutexW, named or not: a
// named mutex is seen by every process of the prefix (a lock file under
// <prefix>/.mutex/), and a second creation of a name that any process (this one too)
// holds returns a handle with ERROR_ALREADY_EXISTS; ReleaseMutex (ERROR_NOT_OWNER when the
// calling thread does not own it); WaitForSingleObject and WaitForMultipleObjects on
// events, mutexes, threads and processes (WAIT_OBJECT_0 + i, WAIT_TIMEOUT, WAIT_FAILED with
// ERROR_INVALID_HANDLE); CloseHandle on all of them. A mutex whose owning process died is
// simply free again (no WAIT_ABANDONED).
// Critical sections are recursive, as on the target; leaving one that the thread does not
// own is ignored. Interlocked calls are atomic on naturally aligned LONGs.
//
// Time scale: the prefix's setup.conf may hold "time_scale=<factor>" (for example 0.01).
// Every Sleep and every finite wait time-out is multiplied by it, and GetTickCount runs
// faster by the same factor, so a program's own tick-based time-outs shrink alike. The
// setting is read again whenever setup.conf changes (checked at each call); a missing,
// unreadable or non-positive value means 1.
#pragma once

#include <atomic>

#include "platform/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

LQ_PLATFORM_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset,
                                    BOOL initialState, LPCWSTR name);
LQ_PLATFORM_API BOOL SetEvent(HANDLE event);
LQ_PLATFORM_API BOOL ResetEvent(HANDLE event);

LQ_PLATFORM_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner,
                                    LPCWSTR name);
LQ_PLATFORM_API BOOL ReleaseMutex(HANDLE mutex);

LQ_PLATFORM_API DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// At most MAXIMUM_WAIT_OBJECTS handles, none twice (ERROR_INVALID_PARAMETER otherwise).
LQ_PLATFORM_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll,
                                             DWORD milliseconds);

LQ_PLATFORM_API void Sleep(DWORD milliseconds);
// Milliseconds since the process first asked, scaled as above; wraps after 49.7 days.
LQ_PLATFORM_API DWORD GetTickCount();

// The time scale in force (see above); exposed so stand-ins outside the system (the
// machine simulator) can keep their own delays in step.
LQ_PLATFORM_API double LqTimeScale();

// A critical section is a plain struct the caller owns; the lock lives behind lqImpl,
// made by InitializeCriticalSection and freed by DeleteCriticalSection.
struct CRITICAL_SECTION {
  void* lqImpl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

LQ_PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
LQ_PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION section);
LQ_PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
LQ_PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
LQ_PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION section);

// The interlocked calls return the new value (Increment, Decrement) or the old one
// (Exchange), as on the target.
inline LONG InterlockedIncrement(LONG volatile* addend) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(addend)).fetch_add(1) + 1;
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(addend)).fetch_sub(1) - 1;
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(target)).exchange(value);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  std::atomic_ref<LONG>(*const_cast<LONG*>(destination))
      .compare_exchange_strong(comparand, exchange);
  return comparand;  // the old value, whether or not it was replaced
}

// Threads. Supported: CreateThread (security attributes and stack size accepted and
// ignored; flags 0 or CREATE_SUSPENDED), ResumeThread (returns the previous suspend count,
// (DWORD)-1 with ERROR_INVALID_HANDLE on a bad handle), GetExitCodeThread (STILL_ACTIVE
// while it runs), GetCurrentThreadId, SetThreadPriority/GetThreadPriority (kept, not
// applied). A thread handle is signalled when the thread ends (see sync.h for waits) and
// is closed with CloseHandle; closing it does not stop the thread.
// Not supported: SuspendThread of a running thread, TerminateThread.
#pragma once

#include "platform/types.h"

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

LQ_PLATFORM_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                                    LPTHREAD_START_ROUTINE start, LPVOID parameter,
                                    DWORD creationFlags, LPDWORD threadId);
LQ_PLATFORM_API DWORD ResumeThread(HANDLE thread);
LQ_PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
LQ_PLATFORM_API BOOL SetThreadPriority(HANDLE thread, int priority);
LQ_PLATFORM_API int GetThreadPriority(HANDLE thread);
// The host's thread id of the calling thread (never 0).
LQ_PLATFORM_API DWORD GetCurrentThreadId();

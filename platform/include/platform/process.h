// Processes, their command lines, access tokens and the process snapshot.
//
// A Windows program path maps through the prefix onto a host executable: the prefix links
// (for example) drive_c/WINDOWS/system32/output.exe to the built program. The child gets
// argv[0] = that host path and, after it, the arguments of the command line by the
// CommandLineToArgvW argument rules: all of the line when an application name is given
// (the line then carries no program token), the part after the program token otherwise.
// GetCommandLineW gives the child the command line exactly as its creator passed it.
// Without an application name the program is the command line's first token; an unquoted
// first token with blanks is tried at each blank in turn, ".exe" appended to a name
// without an extension, as the target does.
//
// Every process started here is recorded in the prefix (<prefix>/.processes/<pid>) with
// its program's Windows file name, its session and its user, so that snapshots,
// OpenProcess, ProcessIdToSessionId and OpenProcessToken see it from any process of the
// prefix. A process not started here (the first one) is in session LQ_SESSION_ID (default
// 1) as the host user; its file name is its host executable's.
//
// Supported: CreateProcessW and CreateProcessAsUserW with creation flags 0, no environment
// block (the caller's is inherited) and the caller's or a mapped current directory;
// handles are never inherited. Process starts can be made to fail (LqFault::ProcessStart).
// The process and thread handles are signalled when the process ends (WaitForSingleObject)
// and are closed with CloseHandle; GetExitCodeProcess, TerminateProcess, OpenProcess,
// GetCurrentProcess (a pseudo handle that needs no closing), GetCurrentProcessId.
// Tokens: OpenProcessToken, GetTokenInformation for TokenUser and TokenSessionId,
// EqualSid, GetLengthSid. Snapshots: CreateToolhelp32Snapshot with TH32CS_SNAPPROCESS,
// Process32FirstW, Process32NextW (ERROR_NO_MORE_FILES at the end).
#pragma once

#include "platform/types.h"

inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

inline constexpr DWORD TOKEN_QUERY = 0x0008;
inline constexpr DWORD TOKEN_ALL_ACCESS = 0x000F01FF;

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;  // the process id: the host has no separate id for the first thread
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

LQ_PLATFORM_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                                    LPSECURITY_ATTRIBUTES processAttributes,
                                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                                    DWORD creationFlags, LPVOID environment,
                                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                    LPPROCESS_INFORMATION processInformation);
// As CreateProcessW; the child runs as the token's user in the token's session.
LQ_PLATFORM_API BOOL CreateProcessAsUserW(HANDLE token, LPCWSTR applicationName, LPWSTR commandLine,
                                          LPSECURITY_ATTRIBUTES processAttributes,
                                          LPSECURITY_ATTRIBUTES threadAttributes,
                                          BOOL inheritHandles, DWORD creationFlags,
                                          LPVOID environment, LPCWSTR currentDirectory,
                                          LPSTARTUPINFOW startupInfo,
                                          LPPROCESS_INFORMATION processInformation);

LQ_PLATFORM_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);  // STILL_ACTIVE
LQ_PLATFORM_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
LQ_PLATFORM_API HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
LQ_PLATFORM_API HANDLE GetCurrentProcess();
LQ_PLATFORM_API DWORD GetCurrentProcessId();
LQ_PLATFORM_API BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId);

// The calling process's command line (see above).
LQ_PLATFORM_API LPWSTR GetCommandLineW();
// Splits a command line: blanks and tabs separate arguments; a double quote starts or ends
// a quoted part; 2n backslashes before a quote give n backslashes and the quote acts, 2n+1
// give n and a literal quote; "" inside a quoted part is a literal quote; other
// backslashes are literal. The first argument (the program) ends at the first blank
// outside quotes and knows no backslash escapes. The result is one block: free it with
// LocalFree. An empty line gives the program's own path as the only argument.
LQ_PLATFORM_API LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);
LQ_PLATFORM_API HANDLE LocalFree(HANDLE memory);

enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenSessionId = 12 };

// A security identifier: opaque bytes, compared with EqualSid.
struct SID;
using PSID = SID*;

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};

LQ_PLATFORM_API BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// TokenUser: a TOKEN_USER whose SID lies in the buffer behind it; TokenSessionId: a DWORD.
// Too small a buffer: ERROR_INSUFFICIENT_BUFFER with *needed set.
LQ_PLATFORM_API BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer,
                                         DWORD size, LPDWORD needed);
LQ_PLATFORM_API BOOL EqualSid(PSID a, PSID b);
LQ_PLATFORM_API DWORD GetLengthSid(PSID sid);

// Stand-in for the logon of another user or session: a token of host user `userId` in
// session `sessionId`.
LQ_PLATFORM_API HANDLE LqCreateSessionToken(DWORD sessionId, DWORD userId);

struct PROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];  // file name of the program, without its folder
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;

// The running processes of the prefix at this moment. Closed with CloseHandle.
LQ_PLATFORM_API HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
LQ_PLATFORM_API BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
LQ_PLATFORM_API BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);

/*
 * Builds the command line for a page's job, starts the program and waits for its exit code.
 * StartJobProgram first has BuildJobProgram choose between the stamp utility and the output
 * program, then starts it by system version: directly on major version 5, or with the token of the
 * user's shell on 6. That token is found by walking the process list and comparing session and
 * user with those of the current process. Failure at any step gives false, and handles opened on
 * the way are closed.
 */
#include "render/plugin/job_program.h"

#include <cstring>
#include <string>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "settings/bounded_text.h"
#include "settings/settings_record.h"

namespace {

constexpr DWORD kStartupInfoSize = 68;

// Empty text needs quotes too, since without them the argument would vanish from the command line.
bool NeedsQuotes(const std::u16string& text) {
  return text.empty() || text.find_first_of(u" \t\"") != std::u16string::npos;
}

// Compares the file name only; TokenOfShell then checks the session and the user.
bool IsShell(const WCHAR* exeFile) {
  return LqEqualNoCase(exeFile, u"explorer.exe");
}

// The user and session of the print job: the rendering thread runs for the submitting user.
struct JobUser {
  alignas(8) BYTE user[128];
  DWORD session;
};

// 128 bytes are enough: a SID takes at most 68, and the TOKEN_USER before it 16 in a 64-bit
// process.
bool TokenUserOf(HANDLE token, BYTE (&buffer)[128]) {
  DWORD needed = 0;
  return GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &needed) != FALSE;
}

// The returned SID points into the buffer it was read to, so that buffer must outlive the result
// and must not be moved. This is why JobUser is passed by reference.
PSID SidOf(BYTE (&buffer)[128]) {
  TOKEN_USER user{};
  std::memcpy(&user, buffer, sizeof user);
  return user.User.Sid;
}

bool CurrentJobUser(JobUser& job) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const bool ok = TokenUserOf(token, job.user);
  CloseHandle(token);
  return ok && ProcessIdToSessionId(GetCurrentProcessId(), &job.session) != FALSE;
}

// The shell's token when the process runs as the job's user in the job's session.
HANDLE TokenOfShell(DWORD pid, JobUser& job) {
  DWORD session = 0;
  if (!ProcessIdToSessionId(pid, &session) || session != job.session) return nullptr;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (process == nullptr) return nullptr;
  HANDLE token = nullptr;
  const BOOL opened = OpenProcessToken(process, TOKEN_ALL_ACCESS, &token);
  CloseHandle(process);
  if (!opened) return nullptr;
  alignas(8) BYTE user[128];
  if (!TokenUserOf(token, user) || !EqualSid(SidOf(user), SidOf(job.user))) {
    CloseHandle(token);
    return nullptr;
  }
  return token;
}

}  // namespace

bool QuoteArgument(const WCHAR* text, WCHAR* out, std::size_t capacity) {
  const std::u16string plain(text);
  std::u16string quoted;
  if (!NeedsQuotes(plain)) {
    quoted = plain;
  } else {
    quoted += u'"';
    std::size_t backslashes = 0;
    for (char16_t c : plain) {
      // Backslashes are counted, not written, because their number depends on what follows. One
      // before a quote becomes three and then the quote; one before a letter stays one.
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote are doubled, and the quote escaped.
      quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
      backslashes = 0;
      quoted += c;
    }
    // Text ending in one backslash gets two here; a single one would escape the closing quote and
    // run the argument on.
    quoted.append(2 * backslashes, u'\\');  // they stand before the closing quote
    quoted += u'"';
  }
  return CopyTextW(out, capacity, quoted.c_str()) == S_OK;
}

bool BuildJobProgram(const PageContext& page, WCHAR (&application)[kProgramLineChars],
                     WCHAR (&commandLine)[kProgramLineChars]) {
  // Both start empty because each may stay so on success: the application for the stamp utility,
  // the command line when automatic output is off.
  application[0] = u'\0';
  commandLine[0] = u'\0';
  if (page.settings.StampOutput() != 0) {
    return CopyTextW(commandLine, kProgramLineChars, kStampUtilityLine) == S_OK;
  }
  const UINT length = GetSystemDirectoryW(application, kProgramLineChars);
  // Zero means failure. When the buffer is too small, the call returns the size needed, which is
  // at least the capacity.
  if (length == 0 || length >= kProgramLineChars ||
      AppendTextW(application, kProgramLineChars, u"\\output.exe") != S_OK) {
    return false;
  }
  if (page.settings.AutoOutput() == 0) return true;
  // A name with blanks or quotes must still reach the program as one argument.
  const WideFieldText name = LoadWideField(page.settings.bytes() + SettingsOffset::AutoOutputName);
  WCHAR quoted[kProgramLineChars] = {};
  return QuoteArgument(name.c_str(), quoted, kProgramLineChars) &&
         FormatTextW(commandLine, kProgramLineChars, u"--auto --filename %s", quoted) == S_OK;
}

HANDLE GetShellToken() {
  JobUser job{};
  if (!CurrentJobUser(job)) return nullptr;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE token = nullptr;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  // The search ends at the first shell that yields a token; one that belongs to another user or
  // session gives null and the walk goes on.
  for (BOOL more = Process32FirstW(snapshot, &entry); more && token == nullptr;
       more = Process32NextW(snapshot, &entry)) {
    if (IsShell(entry.szExeFile)) token = TokenOfShell(entry.th32ProcessID, job);
  }
  CloseHandle(snapshot);
  return token;
}

bool StartJobProgram(const PageContext& page) {
  WCHAR application[kProgramLineChars];
  WCHAR commandLine[kProgramLineChars];
  if (!BuildJobProgram(page, application, commandLine)) return false;
  // With a null application the system takes the program from the start of the command line, as
  // the stamp utility needs.
  const LPCWSTR app = application[0] != u'\0' ? application : nullptr;

  STARTUPINFOW startup{};
  startup.cb = kStartupInfoSize;
  PROCESS_INFORMATION info{};
  // Stays FALSE for a major version other than 5 or 6, and on 6 when no shell token is found.
  BOOL started = FALSE;
  const DWORD os = page.settings.OsMajorVersion();
  if (os == 5) {
    started = CreateProcessW(app, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info);
  } else if (os == 6) {
    HANDLE token = GetShellToken();
    if (token != nullptr) {
      started = CreateProcessAsUserW(token, app, commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, &startup, &info);
      CloseHandle(token);
    }
  }
  if (!started) return false;
  // There is no time limit: the page does not finish until the program has ended.
  WaitForSingleObject(info.hProcess, INFINITE);
  // Preset to a failure value, so only a code actually read as 0 counts as success.
  DWORD exitCode = 1;
  const bool ended = GetExitCodeProcess(info.hProcess, &exitCode) != FALSE;
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return ended && exitCode == 0;
}

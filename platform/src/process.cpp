// Process starts map the program's Windows path onto the host and spawn it there; the
// child learns its command line, session, user and Windows program name from the
// environment, and its record in the prefix tells the other processes the same.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "handle_table.h"
#include "platform/error.h"
#include "platform/fault.h"
#include "platform/prefix.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "process_table.h"

extern char** environ;

namespace {

// GetCurrentProcess's pseudo handle, as on the target.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// Folders usually carry the execute bit as well, so the regular-file test is what keeps them out.
bool IsExecutable(const std::string& hostPath) {
  struct stat info {};
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(hostPath.c_str(), X_OK) == 0;
}

std::u16string FileNameOf(std::u16string_view windowsPath) {
  const std::size_t slash = windowsPath.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? windowsPath
                                                           : windowsPath.substr(slash + 1));
}

// Only the last component counts: "C:\v1.2\tool" has no extension although its folder has a dot.
bool HasExtension(std::u16string_view path) {
  const std::u16string name = FileNameOf(path);
  return name.find(u'.') != std::u16string::npos;
}

struct Program {
  std::string hostPath;
  std::u16string name;
  std::vector<std::u16string> arguments;
};

// The path must start with a drive, since LqMapWindowsPath refuses anything else; there is no
// search through folders. "C:\v1.2\tool" is tried as "C:\v1.2\tool.exe", and that is also the name
// recorded for the process. A failure leaves `program` unchanged, so ResolveProgram can go on to
// the next candidate.
bool MapProgram(std::u16string_view windowsPath, Program& program) {
  std::u16string path(windowsPath);
  if (!HasExtension(path)) path += u".exe";
  std::string host;
  if (!LqMapWindowsPath(path, host) || !IsExecutable(host)) return false;
  program.hostPath = host;
  program.name = FileNameOf(path);
  return true;
}

// The program and its arguments, as the target finds them.
bool ResolveProgram(LPCWSTR applicationName, std::u16string_view line, Program& program) {
  // A given application name alone decides the program; the line then supplies only arguments.
  if (applicationName != nullptr) {
    if (!MapProgram(applicationName, program)) return false;
    program.arguments = lq::SplitArguments(line);
    return true;
  }
  const lq::ProgramToken token = lq::SplitProgramToken(line);
  if (token.program.empty()) return false;
  if (!token.quoted) {
    // "c:\program files\x\y.exe a b": each blank may end the program's name.
    for (std::size_t at = 0; at <= line.size(); ++at) {
      // For "C:\My Apps\a.exe x" the first candidate is "C:\My", tried as "C:\My.exe"; the second,
      // "C:\My Apps\a.exe", ends at the next blank and leaves " x" for the arguments. The shortest
      // match wins. The end of the line counts as a blank, so a line without arguments works too.
      if (at < line.size() && line[at] != u' ' && line[at] != u'\t') continue;
      if (MapProgram(line.substr(0, at), program)) {
        program.arguments = lq::SplitArguments(line.substr(at));
        return true;
      }
    }
    return false;
  }
  // Quotes fix where the name ends, so there is a single attempt.
  if (!MapProgram(token.program, program)) return false;
  program.arguments = lq::SplitArguments(line.substr(token.rest));
  return true;
}

// The caller's own four variables are dropped before the new ones are added; otherwise a nested
// start would carry two entries of one name and getenv could return the old one. The "=" in each
// prefix keeps longer names that merely begin alike. Everything else passes through, LQ_PREFIX
// included, so the child uses the same prefix.
std::vector<std::string> ChildEnvironment(const std::u16string& line,
                                          const lq::ProcessIdentity& identity) {
  static constexpr const char* kOwn[] = {
      "LQ_COMMAND_LINE=", "LQ_SESSION_ID=", "LQ_USER_ID=", "LQ_PROCESS_NAME="};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool own = false;
    for (const char* prefix : kOwn)
      own = own || std::strncmp(*entry, prefix, std::strlen(prefix)) == 0;
    if (!own) environment.emplace_back(*entry);
  }
  environment.push_back("LQ_COMMAND_LINE=" + LqToUtf8(line));
  environment.push_back("LQ_SESSION_ID=" + std::to_string(identity.session));
  environment.push_back("LQ_USER_ID=" + std::to_string(identity.uid));
  environment.push_back("LQ_PROCESS_NAME=" + LqToUtf8(identity.name));
  return environment;
}

// The pointers refer to the strings' own buffers, so `texts` must outlive them and must not change
// afterwards. The closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Common path of both create calls, which differ only in the session and user they pass.
// Everything that can be refused is checked before the spawn, because after it a child exists.
// `information` is filled only on success.
BOOL StartProcess(DWORD session, DWORD uid, LPCWSTR applicationName, LPWSTR commandLine,
                  DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                  LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION information) {
  if (creationFlags != 0 || environment != nullptr || startupInfo == nullptr ||
      information == nullptr || (applicationName == nullptr && commandLine == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LqShouldFail(LqFault::ProcessStart)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // Without a command line the child is told the application name as its line, while
  // ResolveProgram below gets an empty one, so argv holds just the host path.
  const std::u16string line =
      commandLine != nullptr ? std::u16string(commandLine) : std::u16string(applicationName);
  Program program;
  if (!ResolveProgram(
          applicationName,
          commandLine != nullptr ? std::u16string_view(commandLine) : std::u16string_view(),
          program)) {
    // Replaces whatever error the path mapping left, so every failure to find the program reads
    // the same.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string directory;
  // The mapping checks the drive but not that the folder exists; a missing one shows up only when
  // the child changes into it during the spawn.
  if (currentDirectory != nullptr && !LqMapWindowsPath(currentDirectory, directory)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }

  lq::ProcessIdentity identity;
  identity.name = program.name;
  identity.session = session;
  identity.uid = uid;
  identity.parent = GetCurrentProcessId();

  std::vector<std::string> argv{program.hostPath};
  for (const auto& argument : program.arguments) argv.push_back(LqToUtf8(argument));
  // Takes the identity before its pid is known; the pid is not among the variables passed on.
  std::vector<std::string> envp = ChildEnvironment(line, identity);
  // Taken only after both vectors are complete: growing them could move the strings and leave the
  // pointers dangling.
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, so that value is what gets
  // converted.
  const int error = posix_spawn(&pid, program.hostPath.c_str(), &actions, nullptr,
                                argvPointers.data(), envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastError(LqErrorFromErrno(error));
    return FALSE;
  }
  identity.pid = static_cast<DWORD>(pid);
  // The child may already be running before its record is written, since the pid is known only
  // now.
  lq::RecordProcess(identity);

  auto object = lq::ProcessObjectFor(identity.pid, true);
  // Both handles share one object, so waiting on the thread handle waits for the process. Each is
  // a table entry of its own. The thread id repeats the pid, which on Linux is also the id of the
  // main thread.
  information->hProcess = lq::InsertHandle(lq::HandleKind::Process, object);
  information->hThread = lq::InsertHandle(lq::HandleKind::Process, object);
  information->dwProcessId = identity.pid;
  information->dwThreadId = identity.pid;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The pseudo handle is never in the handle table, so it is tested before the lookup. For an
// unknown handle the last error is already set and callers just return FALSE.
std::shared_ptr<lq::ProcessObject> FindProcessObject(HANDLE process) {
  if (process == kCurrentProcess) return lq::ProcessObjectFor(GetCurrentProcessId(), false);
  auto object = lq::Find<lq::ProcessObject>(process, lq::HandleKind::Process);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION information) {
  // The child takes over the session and user of the calling process.
  const lq::ProcessIdentity self = lq::CurrentProcessIdentity();
  return StartProcess(self.session, self.uid, applicationName, commandLine, creationFlags,
                      environment, currentDirectory, startupInfo, information);
}

BOOL CreateProcessAsUserW(HANDLE token, LPCWSTR applicationName, LPWSTR commandLine,
                          LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags,
                          LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                          LPPROCESS_INFORMATION information) {
  auto user = lq::Find<lq::TokenObject>(token, lq::HandleKind::Token);
  if (!user) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The token's user reaches the child's environment and record only; the spawn is given no
  // attributes, so the host user id is not switched.
  return StartProcess(user->session, user->uid, applicationName, commandLine, creationFlags,
                      environment, currentDirectory, startupInfo, information);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = FindProcessObject(process);
  if (!object) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Ready is asked under the lock and the stored code is used only when it answers true. A program
  // that itself exits with 259 looks like one still running, as that is the value of STILL_ACTIVE.
  std::lock_guard lock(lq::SyncMutex());
  *exitCode = object->Ready(0) ? object->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = FindProcessObject(process);
  if (!object) return FALSE;
  {
    std::lock_guard lock(lq::SyncMutex());
    // A finished process counts as success and gets no signal, since the host may have given its
    // pid to another process.
    if (object->finished) return TRUE;
    // Noted before the signal goes out, because SIGKILL cannot carry an exit code and the death
    // may be noticed at once.
    object->terminated = true;
    object->terminateCode = exitCode;
  }
  // ESRCH means the process is already gone, which is what the caller wanted.
  if (::kill(static_cast<pid_t>(object->pid), SIGKILL) != 0 && errno != ESRCH) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Wakes waiting threads to look again. kill does not wait for the death, so the process may
  // still exist for a moment.
  lq::SyncChanged().notify_all();
  return TRUE;
}

// The access mask and the inherit flag are ignored. The id is looked up first, so an unknown one
// yields an error instead of a handle.
HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  if (!lq::FindProcess(processId)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return lq::InsertHandle(lq::HandleKind::Process, lq::ProcessObjectFor(processId, false));
}

HANDLE GetCurrentProcess() {
  return kCurrentProcess;
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

// The session comes from the process's record, so this works for processes other than the caller's
// own.
BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId) {
  const auto identity = lq::FindProcess(processId);
  if (!identity || sessionId == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *sessionId = identity->session;
  return TRUE;
}

/*
 * Keeps track of the prefix's processes through small text records, one per pid, and decides
 * whether a recorded process still runs. RecordProcess stores an identity with the process start
 * time; lookups accept the record only while /proc reports the same start time. The calling
 * process is answered from its environment and system calls, so it needs no record. Process
 * objects are shared per pid within this process and learn of an end through waitpid for children
 * and through /proc for others.
 */
#include "process_table.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/prefix.h"
#include "platform/text.h"

namespace lq {
namespace {

std::string RecordFolder() {
  return LqPrefixPath() + "/.processes";
}

// An unset, empty or partly numeric variable gives the fallback: "12x" leaves `end` on the x.
DWORD EnvNumber(const char* name, DWORD fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return *end == '\0' ? static_cast<DWORD>(value) : fallback;
}

// Start time of a process in clock ticks since boot, so a reused pid is not mistaken
// for the recorded process; 0 when the process is gone or a zombie.
unsigned long long StartTime(DWORD pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The program name sits in parentheses and may itself hold spaces or ')', so the fields are
  // counted from the last ')'. In "42 (a) b) S 1" the rest starts at S.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string state;
  fields >> state;
  if (state == "Z" || state == "X") return 0;
  std::string skip;
  for (int i = 0; i < 18; ++i) fields >> skip;  // fields 4..21
  unsigned long long start = 0;
  fields >> start;
  return start;
}

std::optional<ProcessIdentity> ReadRecord(DWORD pid) {
  std::ifstream file(RecordFolder() + "/" + std::to_string(pid));
  if (!file) return std::nullopt;
  ProcessIdentity identity;
  identity.pid = pid;
  unsigned long long start = 0;
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "name") identity.name = LqFromUtf8(value);
    if (key == "session")
      identity.session = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "uid") identity.uid = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "parent")
      identity.parent = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "start") start = std::strtoull(value.c_str(), nullptr, 10);
  }
  // A zero start must be refused first: a process already gone when it was recorded has start=0,
  // and StartTime also gives 0 for a dead pid, so the two would match.
  if (start == 0 || StartTime(pid) != start) return std::nullopt;
  return identity;
}

std::u16string OwnProgramName() {
  if (const char* name = std::getenv("LQ_PROCESS_NAME")) return LqFromUtf8(name);
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string text = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  const std::size_t slash = text.rfind('/');
  if (slash != std::string::npos) text = text.substr(slash + 1);
  return LqFromUtf8(text);
}

}  // namespace

ProcessIdentity CurrentProcessIdentity() {
  ProcessIdentity identity;
  identity.pid = static_cast<DWORD>(getpid());
  identity.name = OwnProgramName();
  identity.session = EnvNumber("LQ_SESSION_ID", 1);
  identity.uid = EnvNumber("LQ_USER_ID", static_cast<DWORD>(getuid()));
  identity.parent = static_cast<DWORD>(getppid());
  return identity;
}

void RecordProcess(const ProcessIdentity& identity) {
  const std::string folder = RecordFolder();
  std::string text;
  text += "name=" + LqToUtf8(identity.name) + "\n";
  text += "session=" + std::to_string(identity.session) + "\n";
  text += "uid=" + std::to_string(identity.uid) + "\n";
  text += "parent=" + std::to_string(identity.parent) + "\n";
  text += "start=" + std::to_string(StartTime(identity.pid)) + "\n";
  ::mkdir(folder.c_str(), 0755);
  LqWriteFileAtomically(folder + "/" + std::to_string(identity.pid), text);
}

std::optional<ProcessIdentity> FindProcess(DWORD pid) {
  if (pid == static_cast<DWORD>(getpid())) return CurrentProcessIdentity();
  return ReadRecord(pid);
}

std::vector<ProcessIdentity> ListProcesses() {
  std::vector<ProcessIdentity> list{CurrentProcessIdentity()};
  DIR* folder = opendir(RecordFolder().c_str());
  if (folder == nullptr) return list;
  std::vector<DWORD> pids;
  while (dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0') pids.push_back(static_cast<DWORD>(pid));
  }
  closedir(folder);
  std::sort(pids.begin(), pids.end());
  for (DWORD pid : pids) {
    // The caller already leads the list, so its own record would add it twice.
    if (pid == list.front().pid) continue;
    if (auto identity = ReadRecord(pid)) list.push_back(*identity);
  }
  return list;
}

// `finished` is guarded by SyncMutex and no lock is taken here, so the caller must hold it. Once
// an end has been seen the answer stays true; nothing here ends the object of the calling process.
bool ProcessObject::Ready(DWORD) {
  if (finished || self) return finished;
  if (child) {
    int status = 0;
    const pid_t done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (done == static_cast<pid_t>(pid)) {
      finished = true;
      // A recorded terminate code wins over the wait status; otherwise exit(3) gives 3 and death
      // by a signal gives 1.
      if (terminated) {
        exitCode = terminateCode;
      } else if (WIFEXITED(status)) {
        exitCode = static_cast<DWORD>(WEXITSTATUS(status));
      } else {
        exitCode = 1;
      }
      ::unlink((RecordFolder() + "/" + std::to_string(pid)).c_str());
    } else if (done < 0 && errno == ECHILD) {
      finished = true;
    }
    return finished;
  }
  // Only a parent can wait for a process, so for others the end is read from /proc and the real
  // exit code stays unknown: 0 unless `terminated` is set.
  if (StartTime(pid) == 0) {
    finished = true;
    exitCode = terminated ? terminateCode : 0;
  }
  return finished;
}

std::shared_ptr<ProcessObject> ProcessObjectFor(DWORD pid, bool child) {
  // Allocated and never freed, so both stay usable while static objects are destroyed at exit. The
  // map holds weak pointers and does not keep an object alive by itself.
  static auto* mutex = new std::mutex;
  static auto* objects = new std::map<DWORD, std::weak_ptr<ProcessObject>>;
  // SyncMutex is taken below while this lock is held, so code that already holds SyncMutex must
  // not call in here.
  std::lock_guard lock(*mutex);
  auto& slot = (*objects)[pid];
  if (auto existing = slot.lock()) {
    // A pid seen again after its process ended and was reaped is a new process.
    std::lock_guard state(SyncMutex());
    if (!child || !existing->finished) return existing;
  }
  auto object = std::make_shared<ProcessObject>();
  object->pid = pid;
  object->child = child;
  object->self = pid == static_cast<DWORD>(getpid());
  slot = object;
  return object;
}

}  // namespace lq

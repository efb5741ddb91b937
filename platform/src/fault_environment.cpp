// Faults armed from outside: LQ_FAIL is read when the platform is loaded, before the
// program's own code runs, and LQ_FAIL_COUNTS gets the process's counts at exit.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fault_state.h"
#include "platform/fault.h"

namespace {

struct KindName {
  std::string_view name;
  LqFault kind;
};

// The names serve both ways: FindKind reads them from the entries, and AppendCounts prints its
// columns under them in this order.
constexpr KindName kKindNames[kFaultKinds] = {
    {"alloc", LqFault::Allocation},     {"write", LqFault::FileWrite},
    {"volume", LqFault::VolumeRequest}, {"process", LqFault::ProcessStart},
    {"heap", LqFault::HeapCreation},
};

// Folds ASCII letters only and does not depend on the locale, which the program may not have set
// yet when the entries are parsed.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The program as LQ_FAIL names it: its file name without a ".exe".
std::string_view ProgramName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // "/opt/x/Tool.EXE" gives "Tool". A name that is nothing but ".exe" stays as it is, since more
  // than four characters are required.
  if (name.size() > 4 && SameNoCase(name.substr(name.size() - 4), ".exe")) {
    name.remove_suffix(4);
  }
  return name;
}

bool ParseCall(std::string_view text, unsigned& n) {
  // Nine digits at most keep the sum below from overflowing: 999999999 fits in 32 bits. Zero is
  // refused at the end, because an armed number of 0 means disarmed.
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n >= 1;
}

bool FindKind(std::string_view name, LqFault& kind) {
  for (const KindName& entry : kKindNames) {
    if (SameNoCase(entry.name, name)) {
      kind = entry.kind;
      return true;
    }
  }
  return false;
}

using ArmFunction = void (*)(LqFault, unsigned);

// One "[PROGRAM:]KIND:N" entry; false when it is malformed.
bool ArmEntry(std::string_view entry, std::string_view program, ArmFunction arm) {
  // Split from the right: "tool:write:3" gives the call "3", then the kind "write" and the target
  // "tool". Without a second colon there is no target; ":write:3" has an empty one and is
  // malformed.
  const std::size_t last = entry.rfind(':');
  if (last == std::string_view::npos) return false;
  const std::string_view call = entry.substr(last + 1);
  std::string_view rest = entry.substr(0, last);
  std::string_view target;
  const std::size_t first = rest.rfind(':');
  if (first != std::string_view::npos) {
    target = rest.substr(0, first);
    rest = rest.substr(first + 1);
    if (target.empty()) return false;
  }
  LqFault kind{};
  unsigned n = 0;
  // Checked before the program is compared, so a malformed entry is reported even when it is meant
  // for another program.
  if (!FindKind(rest, kind) || !ParseCall(call, n)) return false;
  // An entry without a target arms every program that reads the variable. Both names go through
  // ProgramName, so a folder or ".exe" on either side does not matter.
  if (target.empty() || SameNoCase(ProgramName(target), ProgramName(program))) arm(kind, n);
  return true;
}

// The entries of a LQ_FAIL or LQ_KILL text; false when one was malformed.
bool ArmEntries(std::string_view text, std::string_view program, ArmFunction arm) {
  bool wellFormed = true;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    // A malformed entry does not stop the others: "write:2,,heap:1" arms both kinds and returns
    // false for the empty middle one. A comma at the very end is accepted, since no text is left
    // after it.
    if (!ArmEntry(text.substr(0, comma), program, arm)) wellFormed = false;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return wellFormed;
}

std::string OwnExecutable() {
  char path[4096] = {};
  // readlink adds no terminator, so the string is built from the returned length; on failure the
  // name is empty.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Exit handler that adds one line such as "tool alloc=12 write=3 volume=0 process=0 heap=1
// failed=write:3". It takes no arguments, so it reads the variable again.
void AppendCounts() {
  const char* file = std::getenv("LQ_FAIL_COUNTS");
  if (file == nullptr || *file == '\0') return;
  std::string line(ProgramName(OwnExecutable()));
  std::string failed = "none";
  for (const KindName& entry : kKindNames) {
    const FaultState& state = LqFaultStateOf(entry.kind);
    line += " " + std::string(entry.name) + "=" + std::to_string(state.calls.load());
    // When calls of several kinds were made to fail, the last one in table order is the one named.
    if (const unsigned at = state.failedAt.load(); at != 0) {
      failed = std::string(entry.name) + ":" + std::to_string(at);
    }
  }
  line += " failed=" + failed + "\n";
  // One write to a file opened for appending: the lines of processes ending together
  // do not interleave.
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  static_cast<void>(written);
  ::close(fd);
}

// Runs while the library is loaded, before main. The fault counters and the name table are
// constant-initialised, so they are ready whatever other initialisers have run.
__attribute__((constructor)) void ArmFromEnvironment() {
  const char* text = std::getenv("LQ_FAIL");
  if (text != nullptr && *text != '\0' && !LqArmFaultsFromText(text, OwnExecutable())) {
    std::fprintf(stderr, "LQ_FAIL: \"%s\": entries other than [PROGRAM:]KIND:N are ignored\n",
                 text);
  }
  const char* kills = std::getenv("LQ_KILL");
  if (kills != nullptr && *kills != '\0' && !ArmEntries(kills, OwnExecutable(), LqKillAtNth)) {
    std::fprintf(stderr, "LQ_KILL: \"%s\": entries other than [PROGRAM:]KIND:N are ignored\n",
                 kills);
  }
  const char* counts = std::getenv("LQ_FAIL_COUNTS");
  // A process ended by SIGKILL, as through LQ_KILL, runs no exit handlers and so leaves no line of
  // counts.
  if (counts != nullptr && *counts != '\0') std::atexit(AppendCounts);
}

}  // namespace

bool LqArmFaultsFromText(std::string_view text, std::string_view program) {
  return ArmEntries(text, program, LqFailNth);
}

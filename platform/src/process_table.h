// The processes of the prefix: the record each process start leaves in
// <prefix>/.processes/<pid>, the identity of the calling process, and the process objects
// behind process handles.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handle_table.h"
#include "platform/types.h"
#include "waitable.h"

namespace lq {

struct ProcessIdentity {
  DWORD pid = 0;
  std::u16string name;  // program file name, e.g. u"output.exe"
  DWORD session = 0;
  DWORD uid = 0;
  DWORD parent = 0;
};

ProcessIdentity CurrentProcessIdentity();
void RecordProcess(const ProcessIdentity& identity);
// A live process of the prefix (the calling one included), or nothing.
std::optional<ProcessIdentity> FindProcess(DWORD pid);
// Every live process of the prefix, the calling one first.
std::vector<ProcessIdentity> ListProcesses();

// What a process handle names. A child of this process is reaped when its end is seen.
struct ProcessObject final : Waitable {
  DWORD pid = 0;
  bool child = false;
  bool self = false;
  bool finished = false;  // guarded by SyncMutex
  DWORD exitCode = 0;
  bool terminated = false;
  DWORD terminateCode = 0;

  bool Ready(DWORD) override;
  void Take(DWORD) override {}
  bool NeedsPolling() const override { return true; }
};

// The one object of a process, shared by every handle of it in this process.
std::shared_ptr<ProcessObject> ProcessObjectFor(DWORD pid, bool child);

struct TokenObject final : HandleObject {
  DWORD uid = 0;
  DWORD session = 0;
};

}  // namespace lq

/*
 * Takes a frozen list of the prefix's processes and hands it out one entry per call. Creating a
 * snapshot converts what ListProcesses returns into entries held by a handle object; the First and
 * Next calls then share one routine that moves that object's cursor. Processes that start or end
 * later do not change an existing snapshot.
 */
#include <vector>

#include "handle_table.h"
#include "platform/error.h"
#include "platform/process.h"
#include "process_table.h"

namespace {

constexpr DWORD kErrorBadLength = 24;

struct Snapshot final : lq::HandleObject {
  std::vector<PROCESSENTRY32W> entries;
  std::size_t next = 0;
};

PROCESSENTRY32W EntryOf(const lq::ProcessIdentity& identity) {
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  entry.th32ProcessID = identity.pid;
  entry.cntThreads = 1;
  entry.th32ParentProcessID = identity.parent;
  // Cut to MAX_PATH - 1 units, so the zeroed array keeps a terminator: a 300-unit name fills 259.
  const std::size_t length = std::min<std::size_t>(identity.name.size(), MAX_PATH - 1);
  for (std::size_t i = 0; i < length; ++i) entry.szExeFile[i] = identity.name[i];
  return entry;
}

BOOL Step(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
  auto object = lq::Find<Snapshot>(snapshot, lq::HandleKind::Snapshot);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(kErrorBadLength);
    return FALSE;
  }
  // Rewinding happens after the checks, so a rejected call leaves the cursor where it was.
  if (first) object->next = 0;
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = object->entries[object->next++];
  return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if ((flags & TH32CS_SNAPPROCESS) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<Snapshot>();
  for (const auto& identity : lq::ListProcesses()) snapshot->entries.push_back(EntryOf(identity));
  return lq::InsertHandle(lq::HandleKind::Snapshot, snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
  return Step(snapshot, entry, true);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
  return Step(snapshot, entry, false);
}

/*
 * Keeps a process-wide list of open handles and decides from it whether a new open or a delete
 * clashes with them. Files are compared by device and inode, so two paths to one file count as the
 * same. The functions take no lock themselves: the caller holds the mutex across the check and the
 * registration, or two conflicting opens could both pass.
 */
#include "open_files.h"

#include <algorithm>
#include <vector>

#include "platform/file.h"

namespace lq {
namespace {

std::vector<const OpenFileEntry*>& Entries() {
  static auto* entries = new std::vector<const OpenFileEntry*>;
  return *entries;
}

bool Same(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

// A handle without read or write access takes no part in sharing.
constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE;

}  // namespace

std::mutex& OpenFilesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Sharing is tested both ways: first whether each older handle allows the new access, then whether
// the new share mode allows the older access. A reader that shares only reading makes a later
// GENERIC_WRITE open fail at the second test.
bool SharingConflicts(const FileIdentity& identity, DWORD access, DWORD share) {
  if ((access & kDataAccess) == 0) return false;
  for (const OpenFileEntry* open : Entries()) {
    if (!Same(open->identity, identity) || (open->access & kDataAccess) == 0) continue;
    if ((access & GENERIC_READ) != 0 && (open->share & FILE_SHARE_READ) == 0) return true;
    if ((access & GENERIC_WRITE) != 0 && (open->share & FILE_SHARE_WRITE) == 0) return true;
    if ((open->access & GENERIC_READ) != 0 && (share & FILE_SHARE_READ) == 0) return true;
    if ((open->access & GENERIC_WRITE) != 0 && (share & FILE_SHARE_WRITE) == 0) return true;
  }
  return false;
}

bool DeleteIsShared(const FileIdentity& identity) {
  for (const OpenFileEntry* open : Entries()) {
    if (Same(open->identity, identity) && (open->access & kDataAccess) != 0 &&
        (open->share & FILE_SHARE_DELETE) == 0) {
      return false;
    }
  }
  return true;
}

// The list keeps the pointer itself, so the entry must stay alive at the same address until it is
// unregistered.
void RegisterOpenFile(const OpenFileEntry* entry) {
  Entries().push_back(entry);
}

void UnregisterOpenFile(const OpenFileEntry* entry) {
  auto& entries = Entries();
  entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}

}  // namespace lq

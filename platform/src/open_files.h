// The files this process holds open through CreateFileW, with the access and sharing
// each handle asked for, so that a new open or a delete can be refused as the target's
// file system refuses it.
#pragma once

#include <sys/types.h>

#include <mutex>

#include "platform/types.h"

namespace lq {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

struct OpenFileEntry {
  FileIdentity identity;
  DWORD access;
  DWORD share;
};

// Guards the list; hold it from the check to the registration of a new handle.
std::mutex& OpenFilesMutex();
// Caller holds OpenFilesMutex().
bool SharingConflicts(const FileIdentity& identity, DWORD access, DWORD share);
bool DeleteIsShared(const FileIdentity& identity);
void RegisterOpenFile(const OpenFileEntry* entry);
void UnregisterOpenFile(const OpenFileEntry* entry);

}  // namespace lq

// Where the kernel has mounted file systems: the lines of /proc/self/mountinfo (or of a
// file standing in for it, given by LQ_MOUNTINFO), so a machine's volume can be matched to
// the folder its file system is mounted on.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace lq {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the folder of the file system that is mounted
  std::string mountPoint;  // where, with the kernel's escapes (\040 for a blank) undone
  std::string type;
  std::string source;
};

// The entries of one mountinfo text; lines that do not parse are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// The path of the table: LQ_MOUNTINFO when set, else /proc/self/mountinfo.
std::string MountInfoPath();
// The mount table now; empty when it cannot be read.
std::vector<MountEntry> ReadMountTable();
// The first mount point of the whole file system on device `device` (root "/"), or empty.
std::string MountPointOf(const std::vector<MountEntry>& table, dev_t device);

}  // namespace lq

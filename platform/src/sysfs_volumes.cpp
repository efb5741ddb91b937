// The machines' volumes as sysfs shows them: block/<disk> entries that are removable, hold
// a medium and hang below a USB device; the disk itself or, when it is partitioned, each
// partition.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_file.h"
#include "mount_table.h"
#include "platform/machine_drives.h"
#include "platform/prefix.h"
#include "sysfs_root.h"

namespace lq {

// An empty LQ_SYSFS counts as unset.
std::string SysfsRoot() {
  const char* configured = std::getenv("LQ_SYSFS");
  return configured != nullptr && configured[0] != 0 ? configured : "/sys";
}

}  // namespace lq

namespace {

// Sysfs ends its values with a newline, so the text is trimmed before callers compare it: "1\n"
// becomes "1". An unreadable file and a blank one both give an empty string.
std::string ReadAttribute(const std::string& path) {
  std::string text;
  int err = 0;
  if (!lq::ReadWholeFile(path, text, err)) return {};
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Skipping names with a leading dot also drops "." and "..". The order of readdir is unspecified,
// so sorting keeps the volume list stable between calls. A folder that cannot be opened counts as
// empty.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Whether a device whose subsystem is usb lies on the way from the disk up to the root.
bool BelowUsb(const std::string& diskFolder, const std::string& root) {
  // The entries under block are symbolic links into the device tree. Only the resolved path has
  // the parent devices as its leading components, which the climb below depends on.
  char* resolved = ::realpath(diskFolder.c_str(), nullptr);
  if (resolved == nullptr) return false;
  std::string path = resolved;
  std::free(resolved);
  // The root is resolved as well; if it were itself a link, the prefix test would never match the
  // disk's resolved path.
  char* resolvedRoot = ::realpath(root.c_str(), nullptr);
  const std::string top = resolvedRoot != nullptr ? resolvedRoot : root;
  std::free(resolvedRoot);
  // Each turn looks at one folder and then drops its last component, ending at the root. For
  // .../usb1/1-2/.../block/sdb the climb passes the disk and SCSI levels until a folder such as
  // 1-2 has a subsystem link ending in "usb".
  while (path.size() > top.size() && path.compare(0, top.size(), top) == 0) {
    char target[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink((path + "/subsystem").c_str(), target, sizeof target - 1);
    if (length > 0) {
      const std::string link(target, static_cast<std::size_t>(length));
      if (link.substr(link.find_last_of('/') + 1) == "usb") return true;
    }
    path.erase(path.find_last_of('/'));
  }
  return false;
}

// Nineteen digits always fit in 64 bits, so the sum cannot overflow. A bad character later in the
// text leaves the digits read so far in value, so callers must heed the result.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// A volume from its sysfs folder; false when it is not usable (no medium, no number).
bool ReadVolume(const std::string& folder, const std::string& name, LqMachineVolume& volume) {
  std::uint64_t sectors = 0;
  const std::string dev = ReadAttribute(folder + "/dev");
  const auto colon = dev.find(':');
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  // A dev text of "8:17" gives major 8 and minor 17. The limits are the kernel's 12 bits for the
  // major and 20 for the minor number. The volume is written only after all these checks, so a
  // refusal leaves it unchanged.
  if (!ParseNumber(ReadAttribute(folder + "/size"), sectors) || sectors == 0 ||
      colon == std::string::npos || !ParseNumber(dev.substr(0, colon), major) ||
      !ParseNumber(dev.substr(colon + 1), minor) || major > 0xFFF || minor > 0xFFFFF) {
    return false;
  }
  volume.name = name;
  volume.devicePath = "/dev/" + name;
  volume.major = static_cast<unsigned>(major);
  volume.minor = static_cast<unsigned>(minor);
  volume.bytes = sectors * 512;  // sysfs counts 512-byte sectors whatever the device's own
  return true;
}

}  // namespace

// A non-empty environment variable wins over setup.conf. In both places only the exact text "off"
// disables the drives.
bool LqMachineDrivesEnabled() {
  const char* forced = std::getenv("LQ_MACHINE_DRIVES");
  if (forced != nullptr && forced[0] != 0) return std::string_view(forced) != "off";
  return LqSetupValue("machine_drives").value_or("on") != "off";
}

std::vector<LqMachineVolume> LqFindMachineVolumes() {
  const std::string root = lq::SysfsRoot();
  const std::vector<lq::MountEntry> mounts = lq::ReadMountTable();
  std::vector<LqMachineVolume> volumes;
  for (const std::string& disk : Entries(root + "/block")) {
    const std::string folder = root + "/block/" + disk;
    if (ReadAttribute(folder + "/removable") != "1" || !BelowUsb(folder, root)) continue;
    LqMachineVolume whole;
    if (!ReadVolume(folder, disk, whole)) continue;  // a card reader without a card
    ParseNumber(ReadAttribute(folder + "/diskseq"), whole.diskSequence);
    whole.vendor = ReadAttribute(folder + "/device/vendor");
    whole.model = ReadAttribute(folder + "/device/model");
    std::vector<LqMachineVolume> parts;
    for (const std::string& entry : Entries(folder)) {
      struct stat info {};
      const std::string part = folder + "/" + entry;
      // A disk's folder also holds entries such as queue; only partitions have a "partition"
      // attribute.
      if (::stat((part + "/partition").c_str(), &info) != 0) continue;
      // Starting from a copy lets the partition inherit the disk's vendor, model and sequence,
      // while ReadVolume replaces the name, path, numbers and size.
      LqMachineVolume volume = whole;
      if (ReadVolume(part, entry, volume)) parts.push_back(volume);
    }
    // Also reached when partitions exist but none was usable.
    if (parts.empty()) parts.push_back(whole);
    for (LqMachineVolume& volume : parts) {
      // Mounts are matched by device number, not by the /dev path.
      volume.mountPoint = lq::MountPointOf(mounts, makedev(volume.major, volume.minor));
      volumes.push_back(std::move(volume));
    }
  }
  return volumes;
}

/*
 * Turns the platform layer's volume list into text, one block of lines for each drive. The letters
 * are brought up to date first; then every volume gets its letter, device path, size and name,
 * followed by indented lines on what stands between it and use: no letter, no mount, no right to
 * open the device. Those findings are only printed and leave the exit status at 0; it is 1 only
 * when machine drives are switched off.
 */
#include "drive_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine_drives.h"
#include "platform/prefix.h"

namespace {

// Units are powers of 1024, so 1,572,864 bytes prints as 1.5 MB. Below 1 MB the integer division
// drops the remainder, and 1023 bytes prints as 0 KB.
std::string Size(std::uint64_t bytes) {
  char text[32];
  if (bytes >= 1024ull * 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1 << 30));
  } else if (bytes >= 1024ull * 1024) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  } else {
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(bytes / 1024));
  }
  return text;
}

// What the kernel says to opening the device for the mailbox, and what to do about it.
std::string Access(const std::string& devicePath) {
  // Asks for reading and writing, since a read-only open can succeed where writing is refused. The
  // descriptor is closed at once; an empty result means there is nothing to report.
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Saved before any string is built, because the allocations may change errno and the tests below
  // need the value left by open().
  const int err = errno;
  std::string text = std::string("cannot open it: ") + std::strerror(err);
  if (err == EACCES || err == EPERM) {
    text +=
        "; install packaging/70-lqusb.rules, join the group \"lqusb\" and log in again "
        "(README, \"Access to a machine's drive\")";
  } else if (err == EROFS) {
    text += "; the medium is write-protected";
  }
  return text;
}

}  // namespace

int ListMachineDrives(std::ostream& out) {
  if (!LqMachineDrivesEnabled()) {
    out << "lqmachine: machine drives are off in " << LqPrefixPath()
        << " (LQ_MACHINE_DRIVES or setup.conf machine_drives)\n";
    return 1;
  }
  struct stat info {};
  // Only picks the wording for a volume without a letter; the listing goes on either way.
  const bool hasPrefix = ::stat((LqPrefixPath() + "/dosdevices").c_str(), &info) == 0;
  const auto volumes = LqUpdateMachineDrives();
  if (volumes.empty()) {
    out << "lqmachine: no machine's drive (removable USB disk) is plugged in\n";
    return 0;
  }
  out << "lqmachine: machines' drives in " << LqPrefixPath() << ":\n";
  for (const LqMachineVolume& volume : volumes) {
    const std::string letter =
        volume.letter != 0 ? std::string(1, static_cast<char>(std::toupper(volume.letter))) + ":"
                           : "--";
    out << "  " << letter << "  " << volume.devicePath << "  " << Size(volume.bytes) << "  "
        << volume.vendor << (volume.vendor.empty() ? "" : " ") << volume.model << "\n";
    if (volume.letter == 0) {
      out << (hasPrefix ? "      no drive letter (it was unplugged by the output program, or D: to "
                          "Y: are all taken)\n"
                        : "      no drive letter: the prefix does not exist (scripts/prefix)\n");
    }
    if (volume.mountPoint.empty()) {
      out << "      not mounted: the mailbox works, stored jobs cannot reach it until it is\n"
             "      mounted\n";
    } else {
      out << "      mounted on " << volume.mountPoint << "\n";
    }
    if (const std::string problem = Access(volume.devicePath); !problem.empty()) {
      out << "      " << problem << "\n";
    }
  }
  return 0;
}

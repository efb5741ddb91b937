// The machines' drives of this computer. A machine shows itself as a removable USB
// mass-storage disk; its volume (the disk itself, or each of its partitions) becomes a
// drive of the prefix, as the system's mount manager would give it a letter:
// - dosdevices/<letter>:: a link to the volume's block device (/dev/sdb1),
// - dosdevices/<letter>:  a link to the folder its file system is mounted on; while it is
//   not mounted, to dosdevices/.unmounted, which holds a file LORQUEN (not a folder), so
//   storing or listing jobs fails instead of going nowhere,
// - dosdevices/<letter>:.removable, and <letter>:.block naming the kernel's volume, which
//   marks the drive as one this layer made (drives made by hand are never touched).
// Letters are the first free ones from D: to Y:; a drive keeps its letter while it stays
// plugged. A letter removed with DefineDosDeviceW (the machine was unplugged from the
// output program) stays away until the volume is plugged again. Several processes may bring the
// prefix up to date at once (a lock file, dosdevices/.machines.lock, orders them). Where from: the
// kernel's sysfs (LQ_SYSFS, else /sys): block/<disk> with removable 1, a non-zero size and a USB
// device among its parents (a device whose subsystem is usb), and its partitions; mount points from
// LQ_MOUNTINFO, else /proc/self/mountinfo. Off when LQ_MACHINE_DRIVES or setup.conf
// "machine_drives" is "off" (tests run with it off unless they ask for it). GetLogicalDriveStringsW
// brings the drives up to date before it lists them; the drive follower (started with the process's
// first window) does so at each plug and unplug and then tells the windows (device_change.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

struct LqMachineVolume {
  std::string name;        // the kernel's name: "sdb", "sdb1"
  std::string devicePath;  // "/dev/sdb1"
  unsigned major = 0;
  unsigned minor = 0;
  std::uint64_t bytes = 0;
  std::uint64_t diskSequence = 0;  // the kernel's count of disks seen (diskseq), 0 if unknown
  std::string vendor;              // of the disk, as the device reports it, blanks trimmed
  std::string model;
  std::string mountPoint;  // empty while not mounted
  char letter = 0;         // the drive letter (lower case), 0 when it has none
};

LQ_PLATFORM_API bool LqMachineDrivesEnabled();
// The machines' volumes the kernel shows now, in the kernel's name order, without letters.
LQ_PLATFORM_API std::vector<LqMachineVolume> LqFindMachineVolumes();
// Brings the prefix's drives in line with what is plugged and returns the volumes with
// their letters (0 for one that found no free letter). Does nothing while off.
LQ_PLATFORM_API std::vector<LqMachineVolume> LqUpdateMachineDrives();

// Brings the drives up to date and tells every top-level window of this process which
// letters went (DBT_DEVICEREMOVECOMPLETE) and which came (DBT_DEVICEARRIVAL) since this
// process last looked, a letter whose volume changed counting as both. What the follower
// runs at every plug and unplug; a test runs it after changing a fake sysfs tree.
LQ_PLATFORM_API void LqFollowMachineDrives();

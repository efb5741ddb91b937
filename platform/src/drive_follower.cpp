// The drive follower: a udev monitor of block devices and a watch on the mount table. On
// every event the prefix's machine drives are brought up to date and the letters that came
// and went are broadcast to the process's windows, as the system's mount manager tells a
// program's windows of volumes coming and going.
#include "drive_follower.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "mount_table.h"
#include "platform/device_change.h"
#include "platform/machine_drives.h"

namespace {

struct Known {
  std::mutex mutex;
  std::map<char, std::string> drives;  // letter: the volume it was given to
};

Known& TheKnown() {
  static auto* known = new Known;  // never destroyed: the follower may outlive main
  return *known;
}

DWORD Bit(char letter) {
  return 1u << (letter - 'a');
}

// Takes every event waiting on the monitor; true when one concerned a block device.
bool DrainMonitor(udev_monitor* monitor) {
  bool any = false;
  while (udev_device* device = udev_monitor_receive_device(monitor)) {
    any = true;
    udev_device_unref(device);
  }
  return any;
}

// Brings the drives up to date; with `tell`, the windows hear which letters went and came
// since this process last looked.
void Follow(bool tell) {
  std::map<char, std::string> now;
  for (const LqMachineVolume& volume : LqUpdateMachineDrives()) {
    if (volume.letter != 0)
      now[volume.letter] = volume.devicePath + " " + std::to_string(volume.diskSequence);
  }
  DWORD gone = 0;
  DWORD came = 0;
  {
    Known& known = TheKnown();
    std::lock_guard lock(known.mutex);
    for (const auto& [letter, device] : known.drives) {
      const auto it = now.find(letter);
      if (it == now.end() || it->second != device) gone |= Bit(letter);
    }
    for (const auto& [letter, device] : now) {
      const auto it = known.drives.find(letter);
      if (it == known.drives.end() || it->second != device) came |= Bit(letter);
    }
    known.drives = std::move(now);
  }
  if (!tell) return;
  if (gone != 0) LqBroadcastVolumeChange(DBT_DEVICEREMOVECOMPLETE, gone);
  if (came != 0) LqBroadcastVolumeChange(DBT_DEVICEARRIVAL, came);
}

void Watch(udev_monitor* monitor) {
  const int mounts = ::open(lq::MountInfoPath().c_str(), O_RDONLY | O_CLOEXEC);
  // What is plugged already, the process found when it listed the drives; a window made
  // after a drive came hears nothing of it, as on the target.
  Follow(false);
  for (;;) {
    pollfd watched[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {mounts, POLLPRI, 0}};
    if (::poll(watched, mounts >= 0 ? 2 : 1, -1) < 0) continue;
    // The mount table changes when a drive is mounted or unmounted: its root follows.
    bool changed = (watched[1].revents & (POLLPRI | POLLERR)) != 0;
    if ((watched[0].revents & POLLIN) != 0) changed = DrainMonitor(monitor) || changed;
    if (changed) Follow(true);
  }
}

}  // namespace

void LqFollowMachineDrives() {
  Follow(true);
}

namespace lq {

void StartDriveFollower() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (!LqMachineDrivesEnabled()) return;
    udev* context = udev_new();
    udev_monitor* monitor =
        context != nullptr ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    if (monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
      // Without udev (a container) drives are still found when the drives are listed.
      std::fprintf(stderr,
                   "lqusb: cannot follow drives being plugged (no udev); machines "
                   "plugged from now on appear at the next start.\n");
      return;
    }
    std::thread(Watch, monitor).detach();
  });
}

}  // namespace lq

// Drive letters for the machines' volumes, kept in the prefix's dosdevices/ folder.
#include "machine_letters.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_file.h"
#include "platform/machine_drives.h"
#include "platform/prefix.h"

namespace {

constexpr char kFirstLetter = 'd';  // A: and B: were floppies, C: is the system's drive
constexpr char kLastLetter = 'y';   // the drive-change mask reaches no further

constexpr char kUnmountedNote[] =
    "This drive's file system is not mounted on this computer, so files cannot be stored\n"
    "on it or listed. Mount it (for example by opening it in the file manager) and the\n"
    "drive follows the folder it is mounted on.\n";

std::string Folder() {
  return LqPrefixPath() + "/dosdevices";
}

// dosdevices/<letter>:<suffix>: "" the drive's root, ":" its volume, ".block" the marker.
std::string Entry(char letter, const char* suffix) {
  return Folder() + "/" + letter + ":" + suffix;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// What <letter>:.block says: "<name> <major>:<minor> <disk sequence>"; a disk plugged
// again has a new sequence even where its name and number come back.
std::string Identity(const LqMachineVolume& volume) {
  return volume.name + " " + std::to_string(volume.major) + ":" + std::to_string(volume.minor) +
         " " + std::to_string(volume.diskSequence);
}

constexpr char kWithdrawn[] = "withdrawn";

struct Marker {
  std::string identity;  // empty: no marker
  bool withdrawn = false;
};

// <letter>:.block: the identity, and a second line "withdrawn" once the letter was removed
// (DefineDosDeviceW), so the volume stays without a letter until it is plugged again.
Marker MarkerOf(char letter) {
  std::string text;
  int err = 0;
  if (!lq::ReadWholeFile(Entry(letter, ".block"), text, err)) return {};
  const auto end = text.find('\n');
  Marker marker{text.substr(0, end), false};
  if (end != std::string::npos) {
    marker.withdrawn = text.compare(end + 1, sizeof kWithdrawn - 1, kWithdrawn) == 0;
  }
  return marker;
}

// Points `link` at `target`, replacing what is there in one step.
void Link(const std::string& target, const std::string& link) {
  char current[4096];
  const ssize_t length = ::readlink(link.c_str(), current, sizeof current - 1);
  if (length >= 0 && std::string(current, static_cast<std::size_t>(length)) == target) return;
  const std::string fresh = link + ".new";
  ::unlink(fresh.c_str());
  if (::symlink(target.c_str(), fresh.c_str()) == 0) ::rename(fresh.c_str(), link.c_str());
}

void Forget(char letter) {
  // The drive stops existing with its root entry, so that goes first.
  for (const char* suffix : {"", ":", ".removable", ".block"}) {
    ::unlink(Entry(letter, suffix).c_str());
  }
}

bool Free(char letter) {
  for (const char* suffix : {"", ":", ".block"}) {
    if (Exists(Entry(letter, suffix))) return false;
  }
  return true;
}

std::string RootOf(const LqMachineVolume& volume) {
  return volume.mountPoint.empty() ? std::string(".unmounted") : volume.mountPoint;
}

void MakeUnmountedFolder() {
  const std::string folder = Folder() + "/.unmounted";
  if (Exists(folder + "/LORQUEN")) return;
  int err = 0;
  lq::MakeFolders(folder, err);
  lq::ReplaceFile(folder + "/LORQUEN", kUnmountedNote, true, 0444, err);
}

// Holds the prefix's lock on its machine drives for as long as it lives.
class LettersLock {
 public:
  LettersLock()
      : fd_(::open((Folder() + "/.machines.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~LettersLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  LettersLock(const LettersLock&) = delete;
  LettersLock& operator=(const LettersLock&) = delete;

 private:
  int fd_;
};

}  // namespace

namespace lq {

void WithdrawMachineLetter(char letter) {
  const Marker marker = MarkerOf(letter);
  if (marker.identity.empty() || marker.withdrawn) return;
  LettersLock lock;
  int err = 0;
  lq::ReplaceFile(Entry(letter, ".block"), marker.identity + "\n" + kWithdrawn + "\n", false, 0644,
                  err);
}

}  // namespace lq

std::vector<LqMachineVolume> LqUpdateMachineDrives() {
  if (!LqMachineDrivesEnabled()) return {};
  std::vector<LqMachineVolume> volumes = LqFindMachineVolumes();
  struct stat info {};
  if (::stat(Folder().c_str(), &info) != 0) return volumes;  // no prefix yet: no letters
  int err = 0;
  LettersLock lock;
  MakeUnmountedFolder();
  // Letters whose volume is still plugged keep it; the others are given back.
  std::vector<bool> settled(volumes.size(), false);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const Marker marker = MarkerOf(letter);
    if (marker.identity.empty()) continue;
    bool kept = false;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      if (settled[i] || Identity(volumes[i]) != marker.identity) continue;
      settled[i] = kept = true;
      if (!marker.withdrawn) volumes[i].letter = letter;
    }
    if (!kept) Forget(letter);
  }
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    LqMachineVolume& volume = volumes[i];
    if (!settled[i]) {
      for (char letter = kFirstLetter; letter <= kLastLetter && volume.letter == 0; ++letter) {
        if (!Free(letter)) continue;
        // Marked first, so a crash half-way leaves an entry that the next update clears.
        if (!lq::ReplaceFile(Entry(letter, ".block"), Identity(volume) + "\n", true, 0644, err)) {
          continue;
        }
        volume.letter = letter;
      }
    }
    if (volume.letter == 0) continue;
    Link(volume.devicePath, Entry(volume.letter, ":"));
    if (!Exists(Entry(volume.letter, ".removable"))) {
      lq::ReplaceFile(Entry(volume.letter, ".removable"), "", true, 0644, err);
    }
    Link(RootOf(volume), Entry(volume.letter, ""));  // last: with it the drive exists
  }
  return volumes;
}

/*
 * Lays out one drive letter of a simulated machine below a prefix: a folder that holds its files
 * and a dosdevices link that leads to it. Planning only computes the paths, so a caller can ask
 * about a letter without touching the disk; creating plans first, then makes the folders, the link
 * and the option files. Removal takes back the link and the option files but leaves the folder and
 * its contents.
 */
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "firmware/simulated_machine.h"

namespace fs = std::filesystem;

// With prefix /p and letter 'X' the root is /p/drives/x, the link /p/dosdevices/x: and the volume
// path /p/dosdevices/x:: with two colons. Anything but a letter returns false before drive is
// written.
bool PlanSimulatedDrive(const std::string& prefix, char letter, SimulatedDrive& drive) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (lower < 'a' || lower > 'z') return false;
  drive.prefix = prefix;
  drive.letter = lower;
  drive.rootPath = prefix + "/drives/" + std::string(1, lower);
  drive.linkPath = prefix + "/dosdevices/" + lower + ":";
  drive.volumePath = drive.linkPath + ":";
  return true;
}

bool CreateSimulatedDrive(const std::string& prefix, char letter, const DriveOptions& options,
                          SimulatedDrive& drive) {
  if (!PlanSimulatedDrive(prefix, letter, drive)) return false;
  const char lower = drive.letter;
  const std::string devices = prefix + "/dosdevices/";
  std::error_code error;
  fs::create_directories(drive.rootPath + "/LORQUEN", error);
  if (error) return false;
  fs::create_directories(devices, error);
  if (error) return false;
  const fs::path target = fs::path("../drives") / std::string(1, lower);
  // A link that already leads to this folder is reused, so creating the drive twice succeeds.
  // Another link, or a file or folder in its place, is left untouched and fails the call.
  if (fs::is_symlink(drive.linkPath, error)) {
    if (fs::read_symlink(drive.linkPath, error) != target) return false;
  } else {
    if (fs::exists(drive.linkPath, error)) return false;
    fs::create_directory_symlink(target, drive.linkPath, error);
    if (error) return false;
  }
  const std::string removableFlag = drive.linkPath + ".removable";
  if (options.removable) {
    std::ofstream(removableFlag).flush();
  } else {
    // A flag left by an earlier run would outlive a change of options.
    fs::remove(removableFlag, error);
  }
  const std::string freeCap = drive.linkPath + ".free";
  if (options.freeBytes) {
    std::ofstream(freeCap) << *options.freeBytes << "\n";
  } else {
    fs::remove(freeCap, error);
  }
  return true;
}

void RemoveDriveLetter(const SimulatedDrive& drive) {
  std::error_code ignored;
  fs::remove(drive.linkPath, ignored);
  fs::remove(drive.linkPath + ".removable", ignored);
  fs::remove(drive.linkPath + ".free", ignored);
}

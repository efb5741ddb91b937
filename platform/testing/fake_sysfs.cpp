/*
 * Builds a directory tree on disk in the shape of Linux sysfs, so that code reading disks from
 * there can be run on made-up ones. Plug writes a disk's device folders and links them into block;
 * Unplug takes both away again.
 */
#include "platform_testing/fake_sysfs.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

FakeSysfs::FakeSysfs(std::string root) : root_(std::move(root)) {
  fs::create_directories(root_ + "/block");
  fs::create_directories(root_ + "/bus/usb");
  fs::create_directories(root_ + "/bus/scsi");
}

void FakeSysfs::Plug(const Disk& disk) {
  // Unplug finds this folder by the part after the first hyphen, so a bus name must not contain
  // one.
  const std::string host = root_ + "/devices/pci0000:00/" + disk.bus + "-" + disk.name;
  const std::string bridge = host + "/1-1";
  fs::create_directories(bridge);
  fs::create_directory_symlink(fs::relative(root_ + "/bus/" + disk.bus, bridge),
                               bridge + "/subsystem");
  const std::string scsi = bridge + "/1-1:1.0/host6/target6:0:0/6:0:0:0";
  fs::create_directories(scsi);
  Write(scsi + "/vendor", "Lorquen ");
  Write(scsi + "/model", "Laser Drive     \n");
  const std::string folder = scsi + "/block/" + disk.name;
  fs::create_directories(folder);
  // Relative to the link's folder, three levels up is target6:0:0, so this leads back to the SCSI
  // device.
  fs::create_directory_symlink("../../../6:0:0:0", folder + "/device");
  Write(folder + "/removable", std::string(disk.removable) + "\n");
  Write(folder + "/size", std::to_string(disk.sectors) + "\n");
  Write(folder + "/dev", disk.dev + "\n");
  Write(folder + "/diskseq", std::to_string(disk.diskSequence) + "\n");
  for (const Partition& part : disk.partitions) {
    fs::create_directories(folder + "/" + part.name);
    Write(folder + "/" + part.name + "/partition", "1\n");
    Write(folder + "/" + part.name + "/size", std::to_string(part.sectors) + "\n");
    Write(folder + "/" + part.name + "/dev", part.dev + "\n");
  }
  // Linked last, so the disk appears in block with its files complete. A name already plugged in
  // throws.
  fs::create_directory_symlink(fs::relative(folder, root_ + "/block"),
                               root_ + "/block/" + disk.name);
}

void FakeSysfs::Unplug(const std::string& name) {
  // Removes the link only, not what it points to.
  fs::remove(root_ + "/block/" + name);
  for (const auto& entry : fs::directory_iterator(root_ + "/devices/pci0000:00")) {
    const std::string leaf = entry.path().filename().string();
    if (leaf.substr(leaf.find('-') + 1) == name) {
      fs::remove_all(entry.path());
    }
  }
}

void FakeSysfs::Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

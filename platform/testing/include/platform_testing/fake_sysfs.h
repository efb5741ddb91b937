// A sysfs tree as the kernel lays it out, for tests of finding the machines' drives:
// block/<disk> links into devices/, where a USB disk hangs below a device whose subsystem
// is usb. LQ_SYSFS names it for the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Partition {
  std::string name;
  std::string dev;
  std::uint64_t sectors;
};

struct Disk {
  std::string name;
  const char* bus;  // "usb" or "ata"
  const char* removable;
  std::uint64_t sectors;
  std::string dev;
  std::vector<Partition> partitions;
  std::uint64_t diskSequence = 1;
};

class FakeSysfs {
 public:
  explicit FakeSysfs(std::string root);

  void Plug(const Disk& disk);
  void Unplug(const std::string& name);

  static void Write(const std::string& path, const std::string& text);

 private:
  std::string root_;
};

#include "platform/machine_drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device_change.h"
#include "platform/drive.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/window.h"
#include "platform_testing/fake_sysfs.h"
#include "platform_testing/temp_prefix.h"

namespace fs = std::filesystem;

namespace {

const Disk kStick{"sdb", "usb", "1", 2048 * 64, "8:16", {{"sdb1", "8:17", 2048 * 60}}};
const Disk kSuperfloppy{"sdc", "usb", "1", 1024, "8:32", {}};
const Disk kFixed{"sda", "ata", "0", 1 << 30, "8:0", {{"sda1", "8:1", 1 << 29}}};
const Disk kUsbHardDisk{"sdd", "usb", "0", 1 << 28, "8:48", {}};
const Disk kEmptyReader{"sde", "usb", "1", 0, "8:64", {}};
const Disk kOpticalDrive{"sr0", "ata", "1", 2048, "11:0", {}};

std::vector<DWORD> changes;  // event << 32 | mask, on this thread only

LRESULT Listener(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
    changes.push_back(static_cast<DWORD>(wParam) == DBT_DEVICEARRIVAL ? volume->dbcv_unitmask
                                                                      : ~volume->dbcv_unitmask);
  }
  return TRUE;
}

class MachineDrivesTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // The follower's thread would race the test's own following: with the process's first
    // window made while machine drives are off, it never starts here.
    DestroyWindow(LqCreateMessageWindow(Listener));
    sysfs_ = std::make_unique<FakeSysfs>(PrefixFile("sys"));
    ::setenv("LQ_SYSFS", PrefixFile("sys").c_str(), 1);
    ::setenv("LQ_MOUNTINFO", PrefixFile("mountinfo").c_str(), 1);
    ::setenv("LQ_MACHINE_DRIVES", "on", 1);
    Mount({});
  }
  void TearDown() override {
    ::unsetenv("LQ_SYSFS");
    ::unsetenv("LQ_MOUNTINFO");
    TempPrefixTest::TearDown();
  }

  // The mount table: each line "major:minor mount-point".
  void Mount(const std::vector<std::string>& mounts) const {
    std::string text = "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n";
    int id = 40;
    for (const std::string& mount : mounts) {
      const auto blank = mount.find(' ');
      text += std::to_string(id++) + " 22 " + mount.substr(0, blank) + " / " +
              mount.substr(blank + 1) + " rw,nosuid shared:9 - vfat /dev/x rw\n";
    }
    FakeSysfs::Write(PrefixFile("mountinfo"), text);
  }

  std::string LinkOf(const std::string& entry) const {
    std::error_code error;
    const fs::path target = fs::read_symlink(PrefixFile("dosdevices/" + entry), error);
    return error ? "<none>" : target.string();
  }

  static std::u16string DriveStrings() {
    WCHAR buffer[128];
    const DWORD length = GetLogicalDriveStringsW(128, buffer);
    std::u16string roots;
    for (DWORD i = 0; i < length; i += 4) roots += buffer[i];
    return roots;
  }

  std::unique_ptr<FakeSysfs> sysfs_;
};

constexpr DWORD Letter(char letter) {
  return 1u << (letter - 'a');
}

}  // namespace

TEST_F(MachineDrivesTest, OnlyRemovableUsbDisksWithAMediumAreMachines) {
  for (const Disk& disk :
       {kFixed, kStick, kSuperfloppy, kUsbHardDisk, kEmptyReader, kOpticalDrive}) {
    sysfs_->Plug(disk);
  }
  Mount({"8:17 /media/user/LASER\\040E", "8:1 /home"});
  const std::vector<LqMachineVolume> volumes = LqFindMachineVolumes();
  ASSERT_EQ(volumes.size(), 2u);
  // A partitioned disk is its partitions; one without a table is a volume itself.
  EXPECT_EQ(volumes[0].name, "sdb1");
  EXPECT_EQ(volumes[0].devicePath, "/dev/sdb1");
  EXPECT_EQ(volumes[0].major, 8u);
  EXPECT_EQ(volumes[0].minor, 17u);
  EXPECT_EQ(volumes[0].bytes, 2048u * 60 * 512);
  EXPECT_EQ(volumes[0].vendor, "Lorquen");
  EXPECT_EQ(volumes[0].model, "Laser Drive");
  EXPECT_EQ(volumes[0].mountPoint, "/media/user/LASER E");
  EXPECT_EQ(volumes[1].name, "sdc");
  EXPECT_EQ(volumes[1].bytes, 1024u * 512);
  EXPECT_EQ(volumes[1].mountPoint, "");
  EXPECT_EQ(volumes[1].letter, 0);
}

TEST_F(MachineDrivesTest, PluggedMachinesGetFreeLettersAndHandMadeDrivesAreLeftAlone) {
  // E: is a drive made by hand (a simulated machine), which no update may touch.
  fs::create_directories(PrefixFile("drive_e"));
  fs::create_directory_symlink(PrefixFile("drive_e"), PrefixFile("dosdevices/e:"));
  WriteText("dosdevices/e:.removable", "");
  const std::string mounted = PrefixFile("media/LASER");
  fs::create_directories(mounted + "/LORQUEN");
  sysfs_->Plug(kFixed);
  sysfs_->Plug(kStick);
  sysfs_->Plug(kSuperfloppy);
  Mount({"8:17 " + mounted});

  EXPECT_EQ(DriveStrings(), u"CDEF");
  EXPECT_EQ(LinkOf("d::"), "/dev/sdb1");
  EXPECT_EQ(LinkOf("d:"), mounted);
  EXPECT_EQ(LinkOf("f::"), "/dev/sdc");
  EXPECT_EQ(LinkOf("f:"), ".unmounted");
  for (const char16_t* root : {u"D:\\", u"E:\\", u"F:\\"}) {
    EXPECT_EQ(GetDriveTypeW(root), DRIVE_REMOVABLE);
  }
  // Jobs stored on the mounted drive land in its folder; on the unmounted one they fail
  // rather than vanish into a folder that is not the drive.
  HANDLE stored = CreateFileW(u"D:\\LORQUEN\\JOB1", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(stored, INVALID_HANDLE_VALUE);
  CloseHandle(stored);
  EXPECT_TRUE(fs::exists(mounted + "/LORQUEN/JOB1"));
  SetLastError(kPrimed);
  EXPECT_EQ(CreateFileW(u"F:\\LORQUEN\\JOB1", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // Unplugged, its letter goes; the others keep theirs, and a disk plugged again takes the
  // first free letter.
  sysfs_->Unplug("sdb");
  EXPECT_EQ(DriveStrings(), u"CEF");
  EXPECT_FALSE(fs::exists(PrefixFile("dosdevices/d:.block")));
  EXPECT_TRUE(fs::exists(PrefixFile("drive_e")));
  Disk again = kStick;
  again.diskSequence = 7;
  sysfs_->Plug(again);
  const std::vector<LqMachineVolume> volumes = LqUpdateMachineDrives();
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].letter, 'd');
  EXPECT_EQ(volumes[1].letter, 'f');

  // The output program's Unplug takes the letter away: it stays away, and is not given to
  // anyone else, until the disk leaves.
  EXPECT_TRUE(DefineDosDeviceW(DDD_REMOVE_DEFINITION, u"F:", nullptr));
  EXPECT_EQ(DriveStrings(), u"CDE");
  sysfs_->Plug({"sdg", "usb", "1", 2048, "8:96", {}});
  EXPECT_EQ(DriveStrings(), u"CDEG");
  sysfs_->Unplug("sdc");
  Disk back = kSuperfloppy;
  back.diskSequence = 9;  // plugged again: another disk to the kernel
  sysfs_->Plug(back);
  EXPECT_EQ(DriveStrings(), u"CDEFG");
}

TEST_F(MachineDrivesTest, FollowingTellsTheWindowsWhichLettersCameAndWent) {
  changes.clear();
  const HWND window = LqCreateMessageWindow(Listener);
  sysfs_->Plug(kStick);
  sysfs_->Plug(kSuperfloppy);
  LqFollowMachineDrives();
  EXPECT_EQ(changes, std::vector<DWORD>{Letter('d') | Letter('e')});

  changes.clear();
  Mount({"8:32 " + PrefixFile("media")});  // mounted later: the letter only follows it
  LqFollowMachineDrives();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(LinkOf("e:"), PrefixFile("media"));

  // Pulled and plugged again before anyone looked: the same name and number, but another
  // disk, so the window hears it went and came.
  sysfs_->Unplug("sdb");
  Disk again = kStick;
  again.diskSequence = 2;
  sysfs_->Plug(again);
  LqFollowMachineDrives();
  EXPECT_EQ(changes, (std::vector<DWORD>{~Letter('d'), Letter('d')}));

  changes.clear();
  sysfs_->Unplug("sdb");
  sysfs_->Unplug("sdc");
  LqFollowMachineDrives();
  EXPECT_EQ(changes, std::vector<DWORD>{~(Letter('d') | Letter('e'))});
  DestroyWindow(window);
}

TEST_F(MachineDrivesTest, OffLeavesThePrefixAlone) {
  sysfs_->Plug(kStick);
  ::setenv("LQ_MACHINE_DRIVES", "off", 1);
  EXPECT_EQ(DriveStrings(), u"C");
  EXPECT_TRUE(LqUpdateMachineDrives().empty());
  ::unsetenv("LQ_MACHINE_DRIVES");
  WriteText("setup.conf", "machine_drives=off\n");
  EXPECT_EQ(DriveStrings(), u"C");
  WriteText("setup.conf", "machine_drives=on\n");
  EXPECT_EQ(DriveStrings(), u"CD");
}

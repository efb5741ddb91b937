// Volumes on block devices: the uncached transfers and the volume requests on a loop
// device over an image (skipped where no loop device can be made), and the parts that need
// no device (larger logical sectors, the mount table) on plain files.
#include "block_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "mount_table.h"
#include "platform/drive.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/volume.h"
#include "platform_testing/loop_device.h"
#include "platform_testing/temp_prefix.h"

namespace {

constexpr DWORD kSector = LQ_VOLUME_SECTOR_SIZE;

// The machine's side: writes straight into the image, as the firmware writes its medium.
void WriteImage(const std::string& image, DWORD sector, char fill) {
  const int fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string block(kSector, fill);
  ASSERT_EQ(::pwrite(fd, block.data(), kSector, static_cast<off_t>(sector) * kSector),
            static_cast<ssize_t>(kSector));
  ::close(fd);
}

std::string ReadImage(const std::string& image, DWORD sector) {
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  std::string block(kSector, '\0');
  const ssize_t got = ::pread(fd, block.data(), kSector, static_cast<off_t>(sector) * kSector);
  ::close(fd);
  block.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return block;
}

HANDLE OpenVolume() {
  return CreateFileW(u"\\\\.\\E:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING,
                     FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Reads one sector through the volume; "<failed>" with the error when the read fails.
std::string ReadSector(HANDLE volume, DWORD sector, DWORD* error = nullptr) {
  std::string block(kSector, '\0');
  SetFilePointer(volume, static_cast<LONG>(sector * kSector), nullptr, FILE_BEGIN);
  DWORD got = 0;
  if (!ReadFile(volume, block.data(), kSector, &got, nullptr)) {
    if (error != nullptr) *error = GetLastError();
    return "<failed>";
  }
  block.resize(got);
  return block;
}

BOOL WriteSector(HANDLE volume, DWORD sector, char fill) {
  const std::string block(kSector, fill);
  SetFilePointer(volume, static_cast<LONG>(sector * kSector), nullptr, FILE_BEGIN);
  DWORD written = 0;
  return WriteFile(volume, block.data(), kSector, &written, nullptr);
}

BOOL Control(HANDLE volume, DWORD code, BOOLEAN prevent = FALSE) {
  PREVENT_MEDIA_REMOVAL removal{prevent};
  const bool carriesInput = code == IOCTL_STORAGE_MEDIA_REMOVAL;
  return DeviceIoControl(volume, code, carriesInput ? &removal : nullptr,
                         carriesInput ? sizeof removal : 0, nullptr, 0, nullptr, nullptr);
}

class LoopVolumeTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    image_ = PrefixFile("machine.img");
    WriteText("machine.img", std::string(64 * kSector, '.'));
    std::string why;
    if (!loop_.Attach(image_, why)) GTEST_SKIP() << "no loop device here: " << why;
    std::filesystem::create_directories(PrefixFile("drive_e"));
    std::filesystem::create_directory_symlink(PrefixFile("drive_e"), PrefixFile("dosdevices/e:"));
    std::filesystem::create_symlink(loop_.Path(), PrefixFile("dosdevices/e::"));
  }

  std::string image_;
  LoopDevice loop_;
};

}  // namespace

// The mailbox polls the status sector the machine rewrites: a read through the page cache
// would go on returning what it held before.
TEST_F(LoopVolumeTest, ASectorRewrittenUnderneathIsSeenOnTheNextRead) {
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadSector(volume, 1), std::string(kSector, '.'));
  for (const char status : {'1', '8', '9'}) {
    WriteImage(image_, 1, status);
    EXPECT_EQ(ReadSector(volume, 1), std::string(kSector, status));
  }
  // And what the program writes is in the image when the write returns.
  ASSERT_TRUE(WriteSector(volume, 2, 'D'));
  EXPECT_EQ(ReadImage(image_, 2), std::string(kSector, 'D'));
  EXPECT_EQ(SetFilePointer(volume, 0, nullptr, FILE_END), 64 * kSector);
  CloseHandle(volume);
}

TEST_F(LoopVolumeTest, VolumeRequestsMapOntoTheDevice) {
  const HANDLE first = OpenVolume();
  const HANDLE second = OpenVolume();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Control(first, FSCTL_LOCK_VOLUME));
  EXPECT_TRUE(Control(first, FSCTL_LOCK_VOLUME));  // the holder may ask again
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(second, FSCTL_LOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SetLastError(kPrimed);
  EXPECT_FALSE(Control(second, FSCTL_UNLOCK_VOLUME));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  // A loop device has no door and cannot eject: those are done at once.
  for (const DWORD code : {IOCTL_STORAGE_RESET_DEVICE, FSCTL_DISMOUNT_VOLUME,
                           IOCTL_STORAGE_MEDIA_REMOVAL, IOCTL_STORAGE_EJECT_MEDIA}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Control(first, code));
  }
  EXPECT_TRUE(Control(first, IOCTL_STORAGE_MEDIA_REMOVAL, TRUE));
  EXPECT_TRUE(Control(first, FSCTL_UNLOCK_VOLUME));
  EXPECT_TRUE(Control(second, FSCTL_LOCK_VOLUME));
  CloseHandle(second);  // closing gives the lock back
  EXPECT_TRUE(Control(first, FSCTL_LOCK_VOLUME));
  CloseHandle(first);
}

TEST_F(LoopVolumeTest, AVanishedMediumFailsTransfersInsteadOfHanging) {
  const HANDLE volume = OpenVolume();
  ASSERT_NE(volume, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteSector(volume, 3, 'x'));
  ASSERT_TRUE(loop_.Vanish(image_));
  loop_.Detach();
  // Detached while open, the device stays until closed; its medium is gone.
  SetLastError(kPrimed);
  EXPECT_FALSE(WriteSector(volume, 3, 'y'));
  EXPECT_NE(GetLastError(), kPrimed);
  EXPECT_EQ(ReadSector(volume, 3), "");
  CloseHandle(volume);
}

// A drive mapped by hand onto a block device is removable when the kernel says so.
TEST_F(LoopVolumeTest, TheKernelsRemovableFlagMakesTheDriveRemovable) {
  EXPECT_EQ(GetDriveTypeW(u"E:\\"), DRIVE_FIXED);  // loop devices are fixed disks
  struct stat info {};
  ASSERT_EQ(::stat(loop_.Path().c_str(), &info), 0);
  const std::string entry = PrefixFile("sys/dev/block/" + std::to_string(major(info.st_rdev)) +
                                       ":" + std::to_string(minor(info.st_rdev)));
  std::filesystem::create_directories(entry);
  WriteText(entry.substr(prefix_.size() + 1) + "/removable", "1\n");
  ::setenv("LQ_SYSFS", PrefixFile("sys").c_str(), 1);
  EXPECT_EQ(GetDriveTypeW(u"E:\\"), DRIVE_REMOVABLE);
  ::unsetenv("LQ_SYSFS");
}

// The kernel's refusal is said with the device's name and what to do, and fails the open
// as the target's refusal would.
TEST_F(LoopVolumeTest, AWriteProtectedMediumIsRefusedWithTheDeviceNamed) {
  WriteText("protected.img", std::string(64 * kSector, '.'));
  LoopDevice protectedDevice;
  std::string why;
  ASSERT_TRUE(protectedDevice.Attach(PrefixFile("protected.img"), why, true)) << why;
  std::filesystem::create_directory_symlink(PrefixFile("drive_e"), PrefixFile("dosdevices/f:"));
  std::filesystem::create_symlink(protectedDevice.Path(), PrefixFile("dosdevices/f::"));
  testing::internal::CaptureStderr();
  SetLastError(kPrimed);
  const HANDLE volume =
      CreateFileW(u"\\\\.\\F:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(volume, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_NE(said.find(protectedDevice.Path() + " (drive F:) is write-protected"), std::string::npos)
      << said;
}

// A device whose logical sectors are 4096 bytes takes 512-byte transfers by reading and
// writing whole logical sectors; a plain file stands in for it here.
TEST(BlockDeviceTest, LargerLogicalSectorsAreReadAndRewrittenWhole) {
  const std::string path = (std::filesystem::temp_directory_path() / "lqblock-XXXXXX").string();
  std::string name = path;
  const int fd = ::mkstemp(name.data());
  ASSERT_GE(fd, 0);
  std::string content(3 * 4096, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i / 512);
  ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
  lq::BlockDevice device;
  device.fd = fd;
  device.unit = 4096;

  const std::string block(kSector, '#');
  std::uint32_t done = 0;
  ASSERT_EQ(lq::WriteBlockDevice(device, 4096 + 3 * 512, block.data(), kSector, done),
            ERROR_SUCCESS);
  EXPECT_EQ(done, kSector);
  content.replace(4096 + 3 * 512, kSector, block);

  struct {
    std::uint64_t offset;
    std::uint32_t length;
    std::uint32_t expected;
  } const reads[] = {
      {0, 512, 512},
      {4096 + 3 * 512, 512, 512},
      {4096 + 2 * 512, 1024, 1024},
      {3 * 4096 - 512, 1024, 512},  // past the end: what is there
      {3 * 4096, 512, 0},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.offset);
    std::string got(read.length, '\0');
    ASSERT_EQ(lq::ReadBlockDevice(device, read.offset, got.data(), read.length, done),
              ERROR_SUCCESS);
    ASSERT_EQ(done, read.expected);
    EXPECT_EQ(got.substr(0, done), content.substr(read.offset, done));
  }
  std::string whole(content.size(), '\0');
  ASSERT_EQ(::pread(fd, whole.data(), whole.size(), 0), static_cast<ssize_t>(whole.size()));
  EXPECT_EQ(whole, content);  // the rest of the rewritten logical sector is kept
  ::close(fd);
  ::unlink(name.c_str());
}

TEST(MountTableTest, FieldsEscapesAndOptionalTagsAreRead) {
  const std::vector<lq::MountEntry> table = lq::ParseMountInfo(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 8:17 / /media/user/LASER\\040E rw,nosuid shared:30 master:2 - vfat /dev/sdb1 rw\n"
      "41 22 8:17 /LORQUEN /srv/jobs rw - vfat /dev/sdb1 rw\n"
      "garbage line\n"
      "42 22 x:1 / /bad rw - vfat /dev/x rw\n"
      "43 22 7:0 / /mnt/loop rw - ext2 /dev/loop0 rw");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].mountPoint, "/media/user/LASER E");
  EXPECT_EQ(table[1].type, "vfat");
  EXPECT_EQ(table[1].source, "/dev/sdb1");
  EXPECT_EQ(table[2].root, "/LORQUEN");
  // A bind mount of a folder inside the volume is not where the volume is mounted.
  EXPECT_EQ(lq::MountPointOf(table, makedev(8, 17)), "/media/user/LASER E");
  EXPECT_EQ(lq::MountPointOf(table, makedev(7, 0)), "/mnt/loop");
  EXPECT_EQ(lq::MountPointOf(table, makedev(8, 33)), "");
}

// lqmachine --list, run as a user would run it, on a fake sysfs tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform_testing/fake_sysfs.h"

namespace {

class LqmachineListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqlist-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/prefix/dosdevices");
    std::filesystem::create_directories(folder_ + "/media/LASER");
    sysfs_ = std::make_unique<FakeSysfs>(folder_ + "/sys");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Exit status and standard output of lqmachine --list.
  int List(const std::string& mountinfo, const std::string& drives = "on") {
    FakeSysfs::Write(folder_ + "/mountinfo", mountinfo);
    // The variables are set for this one command and point lqmachine at the fake tree instead of
    // the real /sys and mount table. Standard error is not captured.
    const std::string command = "LQ_SYSFS=" + folder_ + "/sys LQ_MOUNTINFO=" + folder_ +
                                "/mountinfo LQ_MACHINE_DRIVES=" + drives + " " + LQMACHINE_PATH +
                                " --list --prefix " + folder_ + "/prefix >" + folder_ + "/out";
    const int status = std::system(command.c_str());
    std::ifstream in(folder_ + "/out");
    std::stringstream text;
    text << in.rdbuf();
    out_ = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string folder_;
  std::string out_;
  std::unique_ptr<FakeSysfs> sysfs_;
};

}  // namespace

TEST_F(LqmachineListTest, ShowsThePluggedMachinesWithTheirLettersAndWhereTheyAreMounted) {
  // Finding no machine is a normal answer and not a failure, hence status 0.
  EXPECT_EQ(List(""), 0);
  EXPECT_NE(out_.find("no machine's drive (removable USB disk) is plugged in"), std::string::npos)
      << out_;

  sysfs_->Plug({"sda", "ata", "0", 1 << 30, "8:0", {}});
  // Sizes are in sectors of 512 bytes: the partition's 2048 * 60 are the 60.0 MB listed, not the
  // 64 MB of the whole disk. sdc has no partition, so the disk itself is listed, with 1024 sectors
  // or 512 KB.
  sysfs_->Plug({"sdb", "usb", "1", 2048 * 64, "8:16", {{"sdb1", "8:17", 2048 * 60}}});
  sysfs_->Plug({"sdc", "usb", "1", 1024, "8:32", {}});
  // The mount is matched to sdb1 by the device number 8:17.
  EXPECT_EQ(List("40 22 8:17 / " + folder_ + "/media/LASER rw shared:9 - vfat /dev/sdb1 rw\n"), 0);
  EXPECT_NE(out_.find("D:  /dev/sdb1  60.0 MB  Lorquen Laser Drive\n      mounted on " + folder_ +
                      "/media/LASER\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("E:  /dev/sdc  512 KB  Lorquen Laser Drive\n      not mounted"),
            std::string::npos)
      << out_;
  EXPECT_EQ(out_.find("sda"), std::string::npos) << out_;
  // Listing also leaves the drive's link in the prefix. is_symlink looks at the link itself, so
  // its target need not exist here.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "/prefix/dosdevices/d::"));

  // The disks are still plugged in, so the failure comes from the switch alone.
  EXPECT_EQ(List("", "off"), 1);
  EXPECT_NE(out_.find("machine drives are off"), std::string::npos) << out_;
}

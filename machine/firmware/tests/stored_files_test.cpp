/*
 * Checks stored jobs first through the file functions and then through the firmware, which is
 * given a run command in its command slot. Each test gets a temporary root with the job folder
 * inside, removed again afterwards, so no files pass from one test to another.
 */
#include "firmware/stored_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "firmware/machine_firmware.h"

namespace {
class StoredFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqroot-XXXXXX").string();
    // The call replaces the X characters in the string itself, so pattern holds the real folder
    // name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(StoredFolder(root_));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Store(const std::string& name, const std::string& bytes) {
    std::ofstream(StoredFolder(root_) + "/" + name, std::ios::binary) << bytes;
  }

  std::string root_;
};

// The run command as the program writes it: code, the 8.3 layout and its zero byte.
Sector RunCommandBlock(const char* layout) {
  Sector block{};
  block[1] = 0xF9;
  // Twelve characters of layout and the literal's closing zero make 13; a shorter literal would be
  // read past its end.
  std::copy(layout, layout + 13, block.begin() + 2);
  return block;
}
}  // namespace

TEST_F(StoredFilesTest, RunRequestNamesTheFileWithoutRegardToCase) {
  EXPECT_EQ(RunRequestName(reinterpret_cast<const std::uint8_t*>("JOB     .TXT"), 13), "JOB.TXT");
  // Blanks where the dot would stand mean a name without an extension.
  EXPECT_EQ(RunRequestName(reinterpret_cast<const std::uint8_t*>("ABCDEFGH    "), 13), "ABCDEFGH");
  Store("job.txt", "x");
  EXPECT_TRUE(FindStoredFile(root_, "JOB.TXT").has_value());
  // The whole name has to match; a leading part is not enough.
  EXPECT_FALSE(FindStoredFile(root_, "JOB.TX").has_value());
}

TEST_F(StoredFilesTest, StoredJobLosesItsTrailer) {
  Store("a", "IN;" + std::string(100, '*'));
  EXPECT_EQ(*ReadStoredJob(StoredFolder(root_) + "/a"), (std::vector<std::uint8_t>{'I', 'N', ';'}));
  // Two stars are too few for a trailer, so all five bytes stay.
  Store("b", "IN;**");
  EXPECT_EQ(ReadStoredJob(StoredFolder(root_) + "/b")->size(), 5u);
}

TEST_F(StoredFilesTest, RunOfAStoredFileIsDecoded) {
  Store("JOB.TXT", "POS1,2,3,4,0;" + std::string(100, '*'));
  FirmwareConfig config;
  config.rootPath = root_;
  MachineFirmware firmware(config);
  // The configuration keeps its default place for the slots, and the command slot is the first of
  // them.
  const std::uint64_t commandSlot = config.baseSector * 512ull;
  for (const char* layout : {"JOB     .TXT", "NONE    .TXT"}) {
    // The write is accepted even for a file that does not exist; the failure shows in the recorded
    // job, which ends as aborted.
    ASSERT_TRUE(firmware.WriteVolume(commandSlot, RunCommandBlock(layout)));
  }
  const auto jobs = firmware.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].kind, ReceivedKind::Run);
  EXPECT_EQ(jobs[0].name, "JOB.TXT");
  EXPECT_EQ(jobs[0].end, JobEnd::Complete);
  ASSERT_FALSE(jobs[0].decoded.empty());
  EXPECT_NE(jobs[0].decoded[0].find("POS"), std::string::npos);
  EXPECT_EQ(jobs[1].end, JobEnd::Aborted);
}

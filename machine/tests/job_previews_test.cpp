// The pictures lqmachine draws of the jobs its machine received.
#include "job_previews.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/scramble.h"

namespace {

// Just the text is scrambled; the padding bytes are appended as given, the way the decoder expects
// its closing stars.
std::vector<std::uint8_t> Scrambled(const std::string& text, std::size_t padding,
                                    std::uint8_t pad) {
  std::vector<std::uint8_t> bytes;
  for (char c : text) bytes.push_back(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
  bytes.insert(bytes.end(), padding, pad);
  return bytes;
}

ReceivedJob Job(ReceivedKind kind, JobEnd end, std::vector<std::uint8_t> bytes) {
  ReceivedJob job;
  job.kind = kind;
  job.end = end;
  job.bytes = std::move(bytes);
  return job;
}

class JobPreviewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "previews-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be a writable string, and it holds
    // the folder's real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Sorted because a directory iterator gives its entries in no fixed order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(JobPreviewsTest, EveryEndedJobGetsOnePictureOnce) {
  JobPreviews previews(folder_, {});
  std::vector<ReceivedJob> jobs = {
      // The sender pads data to whole blocks with "*", a border job with zeros.
      Job(ReceivedKind::Data, JobEnd::Complete, Scrambled("PU1,1;PD5,5;", 500, '*')),
      Job(ReceivedKind::Border, JobEnd::Complete, Scrambled("PU0,0;PD3,0;", 500, 0)),
      Job(ReceivedKind::Data, JobEnd::Aborted, Scrambled("PU1,1;", 0, 0)),
      Job(ReceivedKind::Run, JobEnd::Complete, Scrambled("PU1,1;PD", 0, 0)),
      Job(ReceivedKind::Data, JobEnd::Open, Scrambled("PU1,1;PD2,2;", 0, 0)),
  };
  // Jobs are numbered from 1 by their place in the list. The aborted job 3 gets neither picture
  // nor log line but keeps its number, and the open job 5 has to wait. Job 4 breaks off after 6 +
  // 2 = 8 bytes, so it gets a line with the fault and no file.
  EXPECT_EQ(previews.WriteNew(jobs),
            (std::vector<std::string>{
                "preview of job 1: " + folder_ + "/job-1-data.png",
                "preview of job 2: " + folder_ + "/job-2-border.png",
                "preview of job 4: none, offset 8: \"PD\" ends without ';'",
            }));
  EXPECT_EQ(Files(), (std::vector<std::string>{"job-1-data.png", "job-2-border.png"}));

  // The same list again yields nothing, not even a second complaint about job 4.
  EXPECT_TRUE(previews.WriteNew(jobs).empty());
  // Stopped counts as an end that deserves a picture, unlike Aborted.
  jobs.back().end = JobEnd::Stopped;
  EXPECT_EQ(previews.WriteNew(jobs),
            (std::vector<std::string>{"preview of job 5: " + folder_ + "/job-5-data.png"}));
}

TEST_F(JobPreviewsTest, AFolderThatCannotBeWrittenIsLogged) {
  // The folder is not created on demand, so the write fails and the log has to say so.
  JobPreviews previews(folder_ + "/absent", {});
  const auto log = previews.WriteNew(
      {Job(ReceivedKind::Data, JobEnd::Complete, Scrambled("PU1,1;PD2,2;", 0, 0))});
  ASSERT_EQ(log.size(), 1u);
  // rfind with position 0 matches at the start alone, which leaves room for a reason after the
  // path.
  EXPECT_EQ(log[0].rfind("preview of job 1: cannot write " + folder_ + "/absent/job-1-data.png", 0),
            0u)
      << log[0];
}

}  // namespace

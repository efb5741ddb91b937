// A document printed with lqprint lands on simulated machines: the rendering plug-in writes
// the job, starts output unattended, output stores the job on every machine's drive, and
// lqmachine serves each machine in its own process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "machine/job_decoder.h"
#include "platform_testing/temp_prefix.h"

namespace {

const std::string kPrinter = "MODEL-00(USB)";
const std::string kJobName = "JOB.LQ";
// What output writes after the job data of every stored file.
const std::string kTrailer(100, '*');

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
    names.insert(entry.path().filename().string());
  return names;
}

class PrintToMachineTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    AddPrinter(u"MODEL-00(USB)", 2, 100);
    // Protocol waits of seconds become tens of milliseconds.
    WriteText("setup.conf", "time_scale=0.01\n");
    std::filesystem::create_symlink(OUTPUT_PATH, PrefixFile("drive_c/WINDOWS/system32/output.exe"));
  }
  void TearDown() override {
    machines_.clear();  // stopped before their prefix goes
    TempPrefixTest::TearDown();
  }

  // lqmachine serving machine `id` on the removable drive `letter`, until the test ends.
  ChildProcess& StartMachine(char letter, int id) {
    const std::string name(1, letter);
    machines_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{LQMACHINE_PATH, "--prefix", prefix_, "--drive", name, "--id",
                                 std::to_string(id), "--log",
                                 PrefixFile("machine-" + name + ".log")},
        PrefixFile("machine-" + name + ".out")));
    return *machines_.back();
  }
  // Waits (real time) until the machine's volume endpoint is served.
  bool Serving(char letter) const {
    const std::string endpoint = PrefixFile("dosdevices/" + std::string(1, letter) + "::");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsSocket(endpoint)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Prints the demo page with automatic output; lqprint's exit status, its output in `said`.
  int Print(std::string& said) {
    ChildProcess lqprint(
        {LQPRINT_PATH, "-p", kPrinter, "-o", "AutoOutput=1", "-o", "AutoOutputName=" + kJobName,
         "--save-job", PrefixFile("saved.job"), EXAMPLES_DIR "/demo.page"},
        PrefixFile("lqprint.out"));
    const int status = lqprint.Wait();
    said = ReadText("lqprint.out");
    return status;
  }

  std::set<std::string> SystemDirectory() const {
    return Names(PrefixFile("drive_c/WINDOWS/system32"));
  }
  // The spooler's folder keeps its queue and no delivery report once lqprint has ended.
  std::set<std::string> SpoolFolder() const {
    return Names(PrefixFile("drive_c/WINDOWS/system32/spool/PRINTERS"));
  }
  std::string Landed(char letter) const {
    return ReadText("drives/" + std::string(1, letter) + "/LORQUEN/" + kJobName);
  }

 private:
  std::vector<std::unique_ptr<ChildProcess>> machines_;
};

TEST_F(PrintToMachineTest, TheJobLandsOnEveryMachineByteForByte) {
  ChildProcess& first = StartMachine('e', 1);
  ChildProcess& second = StartMachine('f', 2);
  ASSERT_TRUE(Serving('e'));
  ASSERT_TRUE(Serving('f'));

  std::string said;
  EXPECT_EQ(Print(said), 0);
  EXPECT_EQ(said, "");

  // lqprint waits for output, so the stored files are complete once it has ended.
  const std::string saved = ReadText("saved.job");
  ASSERT_GE(saved.size(), 70u) << "output stores no shorter job";
  EXPECT_TRUE(DecodeJobFile(PrefixFile("saved.job")).ok());
  for (char letter : {'e', 'f'}) {
    SCOPED_TRACE(std::string("drive ") + letter);
    EXPECT_EQ(Names(PrefixFile("drives/" + std::string(1, letter) + "/LORQUEN")),
              std::set<std::string>{kJobName});
    EXPECT_EQ(Landed(letter), saved + kTrailer);
  }

  // The plug-in's job files and the machines' data copies are gone; the machines' border
  // copies stay for the next run to replace.
  EXPECT_EQ(SystemDirectory(),
            (std::set<std::string>{"output.exe", "spool", "E_lqborderheadertempfile",
                                   "E_lqbordertempfile", "F_lqborderheadertempfile",
                                   "F_lqbordertempfile"}));
  EXPECT_EQ(SpoolFolder(), std::set<std::string>{"lqprint.lock"});

  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
}

// A machine without room for the job gets nothing, and the print says so and fails.
TEST_F(PrintToMachineTest, AMachineWithoutRoomIsNamedAndThePrintFails) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  WriteText("dosdevices/e:.free", "100");
  std::string said;
  EXPECT_NE(Print(said), 0);
  EXPECT_NE(said.find("lqprint: page 1 was not stored on machine 1 (E:): the drive has 100 bytes "
                      "free; the job needs "),
            std::string::npos)
      << said;
  EXPECT_EQ(Names(PrefixFile("drives/e/LORQUEN")), std::set<std::string>{});
  EXPECT_EQ(SpoolFolder(), std::set<std::string>{"lqprint.lock"});
}

// Without a machine output stores nothing; the print says that the job went nowhere.
class NoMachineTest : public PrintToMachineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoMachineTest, ThePrintEndsCleanly) {
  const bool leftDrive = GetParam();
  if (leftDrive) {
    // The drive letter and folder of a stopped machine stay; its volume is served no more.
    ChildProcess& machine = StartMachine('e', 1);
    ASSERT_TRUE(Serving('e'));
    EXPECT_EQ(machine.Stop(), 0);
    ASSERT_TRUE(Exists("dosdevices/e:"));
    ASSERT_FALSE(Exists("dosdevices/e::"));
  }

  std::string said;
  EXPECT_NE(Print(said), 0);
  EXPECT_NE(said.find("lqprint: page 1 went to no machine: no machine was found\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(SystemDirectory(), (std::set<std::string>{"output.exe", "spool"}));
  EXPECT_EQ(SpoolFolder(), std::set<std::string>{"lqprint.lock"});
  if (leftDrive) {
    EXPECT_EQ(Names(PrefixFile("drives/e/LORQUEN")), std::set<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, NoMachineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& drive) {
                           return drive.param ? "DriveOfAStoppedMachine" : "NoRemovableDrive";
                         });

}  // namespace

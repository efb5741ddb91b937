// A document printed with lqprint lands on simulated machines: the rendering plug-in writes
// the job, starts output unattended, output stores the job on every machine's drive, and
// lqmachine serves each machine in its own process.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "machine/job_decoder.h"
#include "machine_prefix.h"

namespace {

const std::string kJobName = "JOB.LQ";

class PrintToMachineTest : public MachinePrefixTest {
 protected:
  // Prints the demo page with automatic output; lqprint's exit status, its output in `said`.
  int Print(std::string& said) {
    const int status = StartPrint(kJobName, "saved.job", "lqprint.out")->Wait();
    said = ReadText("lqprint.out");
    return status;
  }
  std::string Landed(char letter) const { return MachinePrefixTest::Landed(letter, kJobName); }
};

TEST_F(PrintToMachineTest, TheJobLandsOnEveryMachineByteForByte) {
  ChildProcess& first = StartMachine('e', 1);
  ChildProcess& second = StartMachine('f', 2);
  ASSERT_TRUE(Serving('e'));
  ASSERT_TRUE(Serving('f'));

  std::string said;
  EXPECT_EQ(Print(said), 0);
  // What the job holds, and where it went.
  EXPECT_EQ(
      said,
      "lqprint: page 1: job of 606 bytes (4 cut paths on 4 pens, about 4.6 s on the machine): "
      "stored as E:\\LORQUEN\\" +
          kJobName + " on machine 1 (E:) and as F:\\LORQUEN\\" + kJobName + " on machine 2 (F:)\n");

  // lqprint waits for output, so the stored files are complete once it has ended.
  const std::string saved = ReadText("saved.job");
  ASSERT_GE(saved.size(), 70u) << "output stores no shorter job";
  EXPECT_TRUE(DecodeJobFile(PrefixFile("saved.job")).ok());
  for (char letter : {'e', 'f'}) {
    SCOPED_TRACE(std::string("drive ") + letter);
    EXPECT_EQ(Stored(letter), std::set<std::string>{kJobName});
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
  EXPECT_EQ(Stored('e'), std::set<std::string>{});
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
    EXPECT_EQ(Stored('e'), std::set<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, NoMachineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& drive) {
                           return drive.param ? "DriveOfAStoppedMachine" : "NoRemovableDrive";
                         });

}  // namespace

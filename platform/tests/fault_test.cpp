/*
 * Checks fault injection, where a numbered call of one kind is made to fail, armed by a function
 * call, by a text or through the environment of a separate probe program. Asking whether a call
 * should fail also counts that call, so the order and number of questions matter in each test. The
 * counts are shared by the whole process, and the fixtures reset them after each test. The
 * environment tests judge the probe from outside, by its output, the way it ended and the counts
 * file it leaves.
 */
#include "platform/fault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

class FaultTest : public ::testing::Test {
 protected:
  // Without this an armed fault or an old count would carry over into the next test of the
  // process. A derived fixture with its own TearDown has to call this one.
  void TearDown() override { LqResetFaults(); }
};

TEST_F(FaultTest, OnlyTheNthCallFails) {
  LqFailNth(LqFault::FileWrite, 3);
  std::vector<bool> failed;
  for (int i = 0; i < 5; ++i) failed.push_back(LqShouldFail(LqFault::FileWrite));
  EXPECT_EQ(failed, (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(LqFaultCount(LqFault::FileWrite), 5u);
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 0u);  // kinds count apart
}

TEST_F(FaultTest, ArmingRestartsTheCountAndZeroOrResetDisarms) {
  // Makes the count 1 before arming, so that the 0 expected next proves a restart.
  LqShouldFail(LqFault::Allocation);
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 0u);
  EXPECT_TRUE(LqShouldFail(LqFault::Allocation));

  LqFailNth(LqFault::Allocation, 0);
  EXPECT_FALSE(LqShouldFail(LqFault::Allocation));

  LqFailNth(LqFault::Allocation, 1);
  LqResetFaults();
  EXPECT_FALSE(LqShouldFail(LqFault::Allocation));
  // The reset cleared the count, and the one question since then was counted although nothing was
  // armed.
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 1u);
}

TEST_F(FaultTest, CallsOfAllThreadsCountIntoOneSequence) {
  LqFailNth(LqFault::Allocation, 777);
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (LqShouldFail(LqFault::Allocation)) ++failures;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(failures.load(), 1);
  // 8 threads times 200 calls. Call 777 falls to whichever thread happens to reach it, so only the
  // total of failures is fixed.
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 1600u);
}

// A text that is not well formed may still arm something: "memory:3,write:2" is reported as bad,
// yet write call 2 fails.
struct ArmingCase {
  const char* name;
  const char* text;
  bool wellFormed;
  unsigned allocationFailsAt;  // 0: not armed
  unsigned writeFailsAt;
  // Makes gtest show the text in messages in place of the raw bytes of the struct.
  friend void PrintTo(const ArmingCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class FaultTextTest : public FaultTest, public ::testing::WithParamInterface<ArmingCase> {};

// The counts of the first `calls` calls of a kind that fail.
std::vector<unsigned> FailingCalls(LqFault kind, unsigned calls) {
  std::vector<unsigned> failing;
  // Counts from 1 to match the call numbers in the text. This holds only while no other call of
  // the kind has been counted since arming.
  for (unsigned i = 1; i <= calls; ++i) {
    if (LqShouldFail(kind)) failing.push_back(i);
  }
  return failing;
}

TEST_P(FaultTextTest, ArmsWhatTheTextNamesForThisProgram) {
  const ArmingCase& c = GetParam();
  // The cases name the program by the last part of this path. Letter case and an .exe ending make
  // no difference, as LQPRINT.EXE shows.
  EXPECT_EQ(LqArmFaultsFromText(c.text, "/opt/lq/bin/lqprint"), c.wellFormed);
  auto expected = [](unsigned at) {
    return at == 0 ? std::vector<unsigned>{} : std::vector<unsigned>{at};
  };
  // 60 calls reach past the largest number armed, 49, so a second failure soon after the expected
  // one would show too.
  EXPECT_EQ(FailingCalls(LqFault::Allocation, 60), expected(c.allocationFailsAt));
  EXPECT_EQ(FailingCalls(LqFault::FileWrite, 60), expected(c.writeFailsAt));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FaultTextTest,
    ::testing::Values(ArmingCase{"Allocation", "alloc:15", true, 15, 0},
                      ArmingCase{"TwoKinds", "alloc:2,write:49", true, 2, 49},
                      ArmingCase{"ThisProgram", "lqprint:write:3", true, 0, 3},
                      ArmingCase{"ThisProgramAsExe", "LQPRINT.EXE:alloc:1", true, 1, 0},
                      ArmingCase{"AnotherProgram", "output:write:3", true, 0, 0},
                      ArmingCase{"MixedPrograms", "output:alloc:1,lqprint:alloc:7", true, 7, 0},
                      ArmingCase{"LaterEntryWins", "alloc:3,alloc:5", true, 5, 0},
                      ArmingCase{"UnknownKind", "memory:3,write:2", false, 0, 2},
                      ArmingCase{"ZeroCall", "alloc:0", false, 0, 0},
                      ArmingCase{"NotANumber", "alloc:x1", false, 0, 0},
                      ArmingCase{"NoCall", "alloc", false, 0, 0},
                      ArmingCase{"EmptyProgram", ":alloc:1", false, 0, 0},
                      ArmingCase{"HugeCall", "alloc:99999999999", false, 0, 0}),
    [](const ::testing::TestParamInfo<ArmingCase>& c) { return c.param.name; });

// The whole path a sweep takes: the environment arms a started program, and the counts
// file tells how many calls it made and which one failed.
class FaultEnvironmentTest : public FaultTest {
 protected:
  // The probe's output; `status` gets what pclose says of its end.
  std::string Run(const std::string& environment, int* status = nullptr) {
    // With exec the probe takes the shell's place, so pclose reports the probe's own end,
    // including a signal. Standard error is merged in because the complaints about malformed text
    // are part of the expected output.
    const std::string command = environment + " exec " FAULT_PROBE_PATH " 2>&1";
    std::string said;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot start";
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
    const int ended = pclose(pipe);
    if (status != nullptr) *status = ended;
    return said;
  }
  // The process id keeps test processes that run at the same time apart.
  std::string countsFile_ = ::testing::TempDir() + "fault_counts_" + std::to_string(getpid());
  void TearDown() override {
    std::remove(countsFile_.c_str());
    FaultTest::TearDown();
  }
  // A file that does not exist reads as an empty string, which the kill test relies on.
  std::string Counts() {
    std::ifstream in(countsFile_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(FaultEnvironmentTest, ArmsTheNamedProgramAndReportsItsCounts) {
  const std::string counts = "LQ_FAIL_COUNTS=" + countsFile_;
  EXPECT_EQ(Run("LQ_FAIL=fault_probe:alloc:3 " + counts), "alloc 3 failed\n");
  EXPECT_EQ(Run("LQ_FAIL=heap:1 " + counts), "heap failed\n");
  EXPECT_EQ(Run("LQ_FAIL=output:alloc:1 " + counts), "");
  // Each run adds a line to the same file. In the second run the probe stops at the failed heap
  // creation, hence alloc=0; in the third the text names another program, so all four allocations
  // succeed.
  EXPECT_EQ(Counts(),
            "fault_probe alloc=4 write=0 volume=0 process=0 heap=1 failed=alloc:3\n"
            "fault_probe alloc=0 write=0 volume=0 process=0 heap=1 failed=heap:1\n"
            "fault_probe alloc=4 write=0 volume=0 process=0 heap=1 failed=none\n");
}

TEST_F(FaultEnvironmentTest, KillEndsTheNamedProgramAtThatCall) {
  const std::string counts = "LQ_FAIL_COUNTS=" + countsFile_;
  int status = 0;
  Run("LQ_KILL=fault_probe:alloc:3 " + counts, &status);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // Has to be read before the next run, which ends normally and may write its line.
  EXPECT_EQ(Counts(), "");  // a killed process says nothing at its end
  // The two variables are matched separately: the kill names another program, while the failure
  // without a name applies to the probe.
  EXPECT_EQ(Run("LQ_KILL=output:alloc:1 LQ_FAIL=alloc:4 " + counts, &status), "alloc 4 failed\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Run("LQ_KILL=alloc:x " + counts, &status),
            "LQ_KILL: \"alloc:x\": entries other than [PROGRAM:]KIND:N are ignored\n");
}

TEST_F(FaultEnvironmentTest, MalformedTextIsReportedAndTheRestStillArmed) {
  EXPECT_EQ(Run("LQ_FAIL=alloc:2,bogus"),
            "LQ_FAIL: \"alloc:2,bogus\": entries other than [PROGRAM:]KIND:N are ignored\n"
            "alloc 2 failed\n");
}

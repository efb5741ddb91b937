// A delivery cut short by a kill of the output program or of the machine leaves the machine
// with the earlier stored file of the name or the whole new one, never a part of it, and the
// next print is delivered whole with nothing left over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "machine_prefix.h"

namespace {
const std::string kName = "KILL.LQ";

std::string MakeJob(std::size_t size, unsigned seed) {
  std::string job = "POS10,20,300,400,0;";
  std::mt19937 draw(seed);
  while (job.size() < size) job += static_cast<char>('A' + draw() % 26);
  job.resize(size);
  return job;
}

// Sets an environment variable for the programs started while it lives.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() { ::unsetenv(name_); }

 private:
  const char* name_;
};

// The first number after "KIND=" in a LQ_FAIL_COUNTS line.
unsigned CountOf(const std::string& line, const std::string& kind) {
  const std::size_t at = line.find(" " + kind + "=");
  return at == std::string::npos
             ? 0
             : static_cast<unsigned>(std::atoi(line.c_str() + at + kind.size() + 2));
}
}  // namespace

class KillDeliveryTest : public MachinePrefixTest {
 protected:
  void SetUp() override {
    MachinePrefixTest::SetUp();
    earlier_ = MakeJob(1500000, 1);
    job_ = MakeJob(2 * 1000 * 1000, 2);
    WriteText("drive_c/WINDOWS/system32/lqdatatempfile", job_);
  }

  // The machine holds the earlier job under the name again, as before every delivery.
  void PutEarlierJob() { WriteText("drives/e/LORQUEN/" + kName, earlier_ + kTrailer); }

  std::unique_ptr<ChildProcess> StartOutput() {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{OUTPUT_PATH, "--auto", "--filename", kName},
        PrefixFile("output.out"));
  }

  // What the machine holds under the name after a cut-short delivery: counted, and never
  // anything but the earlier job or the whole new one.
  void Check(const std::string& what) {
    const std::string held = Landed('e', kName);
    if (held == earlier_ + kTrailer) {
      ++keptEarlier_;
    } else if (held == job_ + kTrailer) {
      ++wholeNew_;
    } else {
      ++partial_;
      ADD_FAILURE() << what << ": the machine holds " << held.size() << " bytes of neither job";
    }
    ++runs_;
  }

  std::string earlier_;
  std::string job_;
  int runs_ = 0;
  int keptEarlier_ = 0;
  int wholeNew_ = 0;
  int partial_ = 0;
  int machineKillPoints_ = 0;
};

TEST_F(KillDeliveryTest, AKilledDeliveryLeavesTheEarlierJobOrTheWholeNewOne) {
  ChildProcess* machine = &StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));

  // A delivery that runs to its end tells how many writes and volume requests it makes.
  PutEarlierJob();
  const std::string countsFile = PrefixFile("counts.txt");
  {
    Environment counts("LQ_FAIL_COUNTS", countsFile);
    ASSERT_EQ(StartOutput()->Wait(), 0) << ReadText("output.out");
  }
  ASSERT_EQ(Landed('e', kName), job_ + kTrailer);
  const std::string line = ReadText("counts.txt");
  const unsigned writes = CountOf(line, "write");
  const unsigned volumeRequests = CountOf(line, "volume");
  ASSERT_GT(writes, 8u) << line;  // the mailbox's, eight chunks of the job and its trailer

  // The output program killed at each of its writes and volume requests.
  for (const auto& [kind, count] : {std::pair<std::string, unsigned>{"write", writes},
                                    std::pair<std::string, unsigned>{"volume", volumeRequests}}) {
    for (unsigned n = 1; n <= count; ++n) {
      PutEarlierJob();
      Environment kill("LQ_KILL", "output:" + kind + ":" + std::to_string(n));
      EXPECT_EQ(StartOutput()->Wait(), 128 + 9) << kind << " " << n;
      Check("output killed at " + kind + " " + std::to_string(n));
    }
  }
  // ... and at moments spread over a delivery, which also falls inside copies of the job
  // within the system directory.
  for (int micros = 0; micros <= 60000; micros += 4000) {
    PutEarlierJob();
    auto output = StartOutput();
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    output->Kill();
    Check("output killed after " + std::to_string(micros) + " us");
  }

  // The machine dying at each volume request it serves during a delivery, until a delivery
  // ends before the machine's chosen request comes.
  for (unsigned n = 1;; ++n) {
    ASSERT_LT(n, 500u) << "a delivery without end";
    machine->Stop();
    machine = &StartMachine('e', 1, {"--misbehave", "die=" + std::to_string(n)});
    ASSERT_TRUE(Serving('e'));
    PutEarlierJob();
    const int status = StartOutput()->Wait();
    Check("machine killed at request " + std::to_string(n));
    // A machine told to die at a request the delivery made is gone within moments; one that
    // outlived the delivery is stopped after a while.
    const int machineStatus = machine->Wait(3);
    if (machineStatus == -1) {
      EXPECT_EQ(status, 0) << ReadText("output.out");
      ++machineKillPoints_;
      break;
    }
    EXPECT_EQ(machineStatus, 128 + 9);
    if (status != 0) {
      EXPECT_NE(ReadText("output.out"), "") << "a failed delivery says why";
    }
    ++machineKillPoints_;
  }
  machine->Stop();

  // The next print is delivered whole and leaves nothing behind. Temporary copies of a
  // killed program count as left once they are a second old.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  EXPECT_EQ(StartPrint(kName, "saved.job", "lqprint.out")->Wait(), 0) << ReadText("lqprint.out");
  EXPECT_EQ(Landed('e', kName), ReadText("saved.job") + kTrailer);
  EXPECT_EQ(Names(PrefixFile("drives/e")), std::set<std::string>{"LORQUEN"});
  for (const std::string& name : SystemDirectory()) {
    EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
  }
  EXPECT_EQ(SpoolFolder(), std::set<std::string>{"lqprint.lock"});

  EXPECT_EQ(partial_, 0);
  std::printf(
      "kill test: %d deliveries cut short: output killed at %u writes, %u volume "
      "requests and 16 moments, the machine at %d requests; %d kept the earlier job, %d "
      "hold the whole new one, %d a part\n",
      runs_, writes, volumeRequests, machineKillPoints_, keptEarlier_, wholeNew_, partial_);
}

// The demo page printed with one allocation, file write, heap creation or process start
// failing in turn, in lqprint and in the output program it starts, with a machine and
// without one. Every run ends either with the job of a fault-free run, delivered as that run
// delivered it, or with a non-zero exit, a message and nothing delivered; no run leaves a
// temporary file or wakes a sanitizer.
//
// The demo page at the test printer's 100 dpi makes about 90 fault points a run, so the
// whole sweep runs in CI; each configuration prints its counts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine_prefix.h"

namespace {

const std::string kJobName = "SWEEP.LQ";
const char* const kPrograms[] = {"lqprint", "output"};
const char* const kKinds[] = {"alloc", "write", "volume", "heap", "process"};

struct Outcome {
  int status = 0;
  std::string said;
  std::optional<std::string> saved;  // the --save-job copy
  std::set<std::string> stored;      // the machine's LORQUEN folder
  std::string landed;
  std::set<std::string> systemDirectory;
  std::set<std::string> spool;
};

struct Counts {
  unsigned runs = 0;
  unsigned absorbed = 0;       // the fault-free run's job and outcome
  unsigned cleanFailures = 0;  // non-zero exit, a message, nothing delivered
  unsigned wrong = 0;          // anything else
};

// Every point of the sweep, as LQ_FAIL texts: each call of each kind in each program.
std::vector<std::string> SweepPoints(const std::map<std::string, unsigned>& calls) {
  std::vector<std::string> points;
  for (const char* program : kPrograms) {
    for (const char* kind : kKinds) {
      const auto found = calls.find(std::string(program) + " " + kind);
      const unsigned n = found == calls.end() ? 0 : found->second;
      for (unsigned i = 1; i <= n; ++i) {
        points.push_back(std::string(program) + ":" + kind + ":" + std::to_string(i));
      }
    }
  }
  return points;
}

// "lqprint alloc=556 write=58 volume=0 process=1 heap=1 failed=none" lines, summed per
// program (a program that runs twice counts its calls once: the last line wins).
std::map<std::string, unsigned> ReadCounts(const std::string& text) {
  std::map<std::string, unsigned> calls;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string program, word;
    words >> program;
    while (words >> word) {
      const std::size_t equals = word.find('=');
      if (equals == std::string::npos || word.compare(0, equals, "failed") == 0) continue;
      calls[program + " " + word.substr(0, equals)] =
          static_cast<unsigned>(std::stoul(word.substr(equals + 1)));
    }
  }
  return calls;
}

bool SanitizerSpoke(const std::string& said) {
  return said.find("Sanitizer") != std::string::npos ||
         said.find("runtime error:") != std::string::npos;
}

bool TemporaryName(const std::string& name) {
  return name.find(".new") != std::string::npos || name.find("tmp") != std::string::npos ||
         name.find(".part") != std::string::npos;
}

class FaultSweepTest : public MachinePrefixTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithMachine() const { return GetParam(); }

  Outcome Print(const std::string& fail, const std::string& counts = "") {
    std::remove(PrefixFile("saved.job").c_str());
    std::filesystem::remove_all(PrefixFile("drives/e/LORQUEN/" + kJobName));
    if (!fail.empty()) ::setenv("LQ_FAIL", fail.c_str(), 1);
    if (!counts.empty()) ::setenv("LQ_FAIL_COUNTS", counts.c_str(), 1);
    std::unique_ptr<ChildProcess> print = StartPrint(kJobName, "saved.job", "lqprint.out");
    ::unsetenv("LQ_FAIL");
    ::unsetenv("LQ_FAIL_COUNTS");
    Outcome outcome;
    outcome.status = print->Wait(60);
    outcome.said = ReadText("lqprint.out");
    if (Exists("saved.job")) outcome.saved = ReadText("saved.job");
    outcome.stored = Stored('e');
    if (outcome.stored.count(kJobName) != 0) outcome.landed = Landed('e', kJobName);
    outcome.systemDirectory = SystemDirectory();
    outcome.spool = SpoolFolder();
    return outcome;
  }

  // What a run left behind that no run may leave: temporary names anywhere we look, and
  // nothing in the system directory or spool that the fault-free run did not leave.
  std::string Leftovers(const Outcome& run, const Outcome& clean) const {
    std::string left;
    for (const std::string& name : run.systemDirectory) {
      if (clean.systemDirectory.count(name) == 0 || TemporaryName(name)) left += " " + name;
    }
    for (const std::string& name : run.spool) {
      if (clean.spool.count(name) == 0) left += " spool/" + name;
    }
    for (const std::string& name : run.stored) {
      if (name != kJobName) left += " LORQUEN/" + name;
    }
    return left;
  }
};

TEST_P(FaultSweepTest, EveryFaultGivesTheRightJobOrAClearFailureWithNothingDelivered) {
  if (WithMachine()) {
    StartMachine('e', 1);
    ASSERT_TRUE(Serving('e'));
  }
  const std::string countsFile = PrefixFile("counts");
  const Outcome clean = Print("", countsFile);
  ASSERT_FALSE(SanitizerSpoke(clean.said)) << clean.said;
  if (WithMachine()) {
    ASSERT_EQ(clean.status, 0) << clean.said;
    ASSERT_TRUE(clean.saved.has_value());
    ASSERT_EQ(clean.landed, *clean.saved + kTrailer);
  } else {
    ASSERT_NE(clean.status, 0) << "without a machine the job goes nowhere";
  }
  const std::map<std::string, unsigned> calls = ReadCounts(ReadText("counts"));
  ASSERT_GT(calls.count("lqprint alloc"), 0u) << ReadText("counts");
  ASSERT_GT(calls.count("output write"), 0u) << ReadText("counts");

  Counts counts;
  for (const std::string& point : SweepPoints(calls)) {
    SCOPED_TRACE(point);
    const Outcome run = Print(point);
    ++counts.runs;
    EXPECT_FALSE(SanitizerSpoke(run.said)) << run.said;
    EXPECT_EQ(Leftovers(run, clean), "") << run.said;
    const bool sameJob = run.saved == clean.saved;
    const bool delivered = run.stored.count(kJobName) != 0;
    bool right = false;
    if (run.status == 0) {
      // Success is the fault-free run's job, delivered as it was.
      right = clean.status == 0 && sameJob && run.landed == clean.landed;
      counts.absorbed += right;
    } else if (run.status == clean.status && run.said == clean.said) {
      // Without a machine: the fault-free run's end, with its job.
      right = sameJob;
      counts.absorbed += right;
    } else {
      right = !run.said.empty() && !delivered;
      counts.cleanFailures += right;
    }
    if (!right) {
      ++counts.wrong;
      ADD_FAILURE() << "exit " << run.status << (sameJob ? ", the same job" : ", another job")
                    << (delivered ? ", delivered" : ", nothing delivered") << ": " << run.said;
    }
  }
  std::cout << "fault sweep " << (WithMachine() ? "with" : "without")
            << " a machine: " << counts.runs << " runs, " << counts.absorbed
            << " absorbed with the right job, " << counts.cleanFailures << " clean failures, "
            << counts.wrong << " wrong\n";
  RecordProperty("runs", static_cast<int>(counts.runs));
  RecordProperty("absorbed", static_cast<int>(counts.absorbed));
  RecordProperty("clean_failures", static_cast<int>(counts.cleanFailures));
  RecordProperty("wrong", static_cast<int>(counts.wrong));
}

INSTANTIATE_TEST_SUITE_P(Machines, FaultSweepTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "WithAMachine" : "WithoutAMachine";
                         });

}  // namespace

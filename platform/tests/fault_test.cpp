#include "platform/fault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

class FaultTest : public ::testing::Test {
 protected:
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
  LqShouldFail(LqFault::Allocation);
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 0u);
  EXPECT_TRUE(LqShouldFail(LqFault::Allocation));

  LqFailNth(LqFault::Allocation, 0);
  EXPECT_FALSE(LqShouldFail(LqFault::Allocation));

  LqFailNth(LqFault::Allocation, 1);
  LqResetFaults();
  EXPECT_FALSE(LqShouldFail(LqFault::Allocation));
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
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 1600u);
}

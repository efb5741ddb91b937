// Prints started together come out one after the other, each job whole under its own name:
// the job files of the system directory serve one print at a time.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "machine_prefix.h"

using ConcurrentPrintsTest = MachinePrefixTest;

TEST_F(ConcurrentPrintsTest, PairsStartedTogetherAreEachDeliveredWhole) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  constexpr int kPairs = 6;
  int intact = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    // Two different jobs: the second cuts with another power.
    const std::string first = "P" + std::to_string(pair) + "A.LQ";
    const std::string second = "P" + std::to_string(pair) + "B.LQ";
    auto a = StartPrint(first, first + ".job", first + ".out");
    auto b = StartPrint(second, second + ".job", second + ".out", {"-o", "Layer0.VPower=37"});
    EXPECT_EQ(a->Wait(), 0) << ReadText(first + ".out");
    EXPECT_EQ(b->Wait(), 0) << ReadText(second + ".out");
    const std::string jobA = ReadText(first + ".job");
    const std::string jobB = ReadText(second + ".job");
    ASSERT_GE(jobA.size(), 70u);
    ASSERT_NE(jobA, jobB);
    for (const std::string& name : {first, second}) {
      const bool whole = Landed('e', name) == ReadText(name + ".job") + kTrailer;
      EXPECT_TRUE(whole) << name;
      intact += whole ? 1 : 0;
    }
  }
  EXPECT_EQ(intact, 2 * kPairs);
  EXPECT_EQ(Stored('e').size(), 2u * kPairs);
  EXPECT_EQ(SpoolFolder(), std::set<std::string>{"lqprint.lock"});
}

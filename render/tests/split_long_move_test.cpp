/*
 * Checks how a relative move longer than 15000 steps on an axis is broken into commands that stay
 * within that limit. Split empties the job files, writes one move to the border file and reads it
 * back as words, so the cases do not affect each other. The last test adds the arguments up again
 * instead of comparing text.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "job_fixture.h"
#include "render/relative_move.h"

namespace {

struct Move {
  std::int64_t dx;
  std::int64_t dy;
  const char* expected;
};

class SplitLongMoveTest : public JobTest {
 protected:
  std::string Split(std::int64_t dx, std::int64_t dy, char letter = 'D',
                    Scramble scramble = Scramble::No) {
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void.
    EXPECT_TRUE(CreateJobFiles(pdev_));  // empty files for each move
    EXPECT_TRUE(SplitLongMove(pdev_->BorderFile, letter, dx, dy, scramble));
    return Decoded(JobFileKind::Border);
  }
};

TEST_F(SplitLongMoveTest, SplitsAtTheLimitAndAroundIt) {
  // A length of exactly 15000 stays whole, and a zero move still writes one command.
  const Move moves[] = {
      {15000, 0, "DD 15000,0"},
      {15001, 0, "DD 15000,0 DD 1,0"},
      {14999, -15000, "DD 14999,-15000"},
      {-15001, 0, "DD -15000,0 DD -1,0"},
      {0, 15001, "DD 0,15000 DD 0,1"},
      {0, -30000, "DD 0,-15000 DD 0,-15000"},
      {0, 0, "DD 0,0"},
      {40000, 0, "DD 15000,0 DD 15000,0 DD 10000,0"},
  };
  for (const Move& m : moves) EXPECT_EQ(Split(m.dx, m.dy), m.expected) << m.dx << "," << m.dy;
}

TEST_F(SplitLongMoveTest, EqualAxesTakeTheSecondAxisBranch) {
  EXPECT_EQ(Split(20000, 20000), "DD 15000,15000 DD 5000,5000");
  EXPECT_EQ(Split(-20000, 20000), "DD -15000,15000 DD -5000,5000");
  EXPECT_EQ(Split(15001, 15001), "DD 15000,15000 DD 1,1");
}

// Three chunks cover 45000 and 9999, which leaves 1,1 for the last command.
TEST_F(SplitLongMoveTest, ChunksKeepTheWholeMovesRatioAndTheRemainderTakesTheLosses) {
  // 15000 * 10000 / 45001 = 3333.26: every chunk loses a quarter step on y.
  EXPECT_EQ(Split(45001, 10000), "DD 15000,3333 DD 15000,3333 DD 15000,3333 DD 1,1");
  // The same move with the axes exchanged and the signs turned: y leads, and the quotient is cut
  // toward zero, to -3333 and not -3334.
  EXPECT_EQ(Split(-10000, -45001), "DD -3333,-15000 DD -3333,-15000 DD -3333,-15000 DD -1,-1");
}

TEST_F(SplitLongMoveTest, WritesTheLetterAndTheScrambleAsked) {
  // 15000 * 2 / 16000 = 1.875 gives 1 in the first command; the second brings the other 1.
  EXPECT_EQ(Split(-16000, 2, 'U', Scramble::Yes), "~DU -15000,1 ~DU -1000,1");
}

TEST_F(SplitLongMoveTest, EveryArgumentStaysWithinTheLimitAndTheMoveAddsUp) {
  const std::int64_t moves[][2] = {
      {123457, -98765}, {-300001, 299999}, {7, 600000}, {1000003, 1000001}, {-45000, -44999}};
  for (const auto& m : moves) {
    ASSERT_TRUE(CreateJobFiles(pdev_));
    ASSERT_TRUE(SplitLongMove(pdev_->BorderFile, 'D', m[0], m[1], Scramble::No));
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (const JobItem& item : Items(JobFileKind::Border)) {
      ASSERT_EQ(item.args.size(), 2u);
      EXPECT_LE(std::abs(item.args[0]), 15000);
      EXPECT_LE(std::abs(item.args[1]), 15000);
      x += item.args[0];
      y += item.args[1];
    }
    // The sum has to match exactly, as an error in a relative move would shift what follows. For
    // 7,600000 a chunk's x is 15000 * 7 / 600000 = 0.175, cut to 0, so the last command has to
    // bring the whole 7.
    EXPECT_EQ(x, m[0]);
    EXPECT_EQ(y, m[1]);
  }
}

}  // namespace

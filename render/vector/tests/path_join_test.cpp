/*
 * Checks the page's path joining against hand-written cases and against the plain join on
 * generated drawings. Each case loads page lists through the fixture, runs JoinPaths once,
 * compares path order and points exactly, and resets the lists so that the next case starts empty.
 */
#include "render/vector/path_join.h"

#include <gtest/gtest.h>

#include <random>

#include "drawings.h"
#include "plain_algorithms.h"
#include "vector_page.h"

namespace {

class PathJoinTest : public VectorPageTest {};

// Only the earlier path's end can grow, so list order alone decides whether two paths that touch
// at (0,0) become one, as the second and third cases show.
TEST_F(PathJoinTest, JoinsOnlyAtTheEndOfTheEarlierPath) {
  const struct {
    const char* name;
    PlainList given;
    PlainList joined;
  } cases[] = {
      {"a later path ending at A's end is reversed",
       {{0, {{0, 0}, {5, 0}}}, {0, {{9, 9}, {5, 0}}}},
       {{0, {{0, 0}, {5, 0}, {9, 9}}}}},
      {"a later path ending at A's start is not joined",
       {{0, {{0, 0}, {5, 0}}}, {0, {{5, 5}, {0, 0}}}},
       {{0, {{0, 0}, {5, 0}}}, {0, {{5, 5}, {0, 0}}}}},
      {"the same two paths the other way round",
       {{0, {{5, 5}, {0, 0}}}, {0, {{0, 0}, {5, 0}}}},
       {{0, {{5, 5}, {0, 0}, {5, 0}}}}},
      {"other pens are never joined",
       {{0, {{0, 0}, {5, 0}}}, {1, {{5, 0}, {9, 9}}}},
       {{0, {{0, 0}, {5, 0}}}, {1, {{5, 0}, {9, 9}}}}},
      {"a chain grows again after each join, from the first candidate on",
       {{0, {{0, 0}, {1, 0}}}, {0, {{2, 0}, {3, 0}}}, {0, {{1, 0}, {2, 0}}}},
       {{0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}}},
      {"a closed path absorbs one that starts at its closing point",
       {{0, {{0, 0}, {4, 0}, {4, 4}, {0, 0}}}, {0, {{0, 0}, {-3, 0}}}},
       {{0, {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {-3, 0}}}}},
  };
  for (const auto& c : cases) {
    LoadList(2, c.given);
    EXPECT_TRUE(JoinPaths(page()));
    EXPECT_EQ(List(2), c.joined) << c.name;
    ResetLists();
  }
}

TEST_F(PathJoinTest, MatchesThePlainJoinOnGeneratedDrawings) {
  const struct {
    unsigned seed;
    std::size_t count;
    DrawingShape shape;
  } cases[] = {
      {11, 30, {1, 3, 10}},
      {12, 500, {3, 6, 10}},
      {13, 2000, {2, 15, 4}},
      {14, 1200, {1, 8, 2}},
  };
  for (const auto& c : cases) {
    std::mt19937 rng(c.seed);
    std::array<PlainList, 7> expected;
    // Fills lists 0, 3 and 6 and leaves the four between them empty. The comparison below covers
    // all seven, so a path that strays into another list is caught as well.
    for (std::size_t l = 0; l < 7; l += 3) {
      const PlainList given = RandomPolylines(rng, c.count, c.shape);
      LoadList(l, given);
      expected[l] = given;
      PlainJoinPaths(expected[l]);
    }
    EXPECT_TRUE(JoinPaths(page()));
    const std::array<PlainList, 7> actual = Lists();
    for (std::size_t l = 0; l < 7; ++l) {
      ASSERT_EQ(actual[l], expected[l]) << "seed " << c.seed << " list " << l;
    }
    ResetLists();
  }
}

}  // namespace

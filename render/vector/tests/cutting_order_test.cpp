/*
 * Checks the order and direction in which OrderPaths leaves the paths of a list. Small drawings
 * are compared with orders written out by hand, and generated ones with the result of PlainOrder
 * on the same input. Each check picks its settings with Choose and then passes a drawing through
 * Ordered, which loads list 0, orders it, reads it back and resets the lists, so one test can run
 * many drawings.
 */
#include "render/vector/cutting_order.h"

#include <gtest/gtest.h>

#include <random>

#include "drawings.h"
#include "plain_algorithms.h"
#include "vector_page.h"

namespace {

class CuttingOrderTest : public VectorPageTest {
 protected:
  void SetUp() override {
    VectorPageTest::SetUp();
    // dmPaperLength counts tenths of a millimetre, so 254 is exactly one inch.
    devmode_.dmPaperLength = 254;  // 1000 pixels along x at 1000 dpi: the corner is (1000, 0)
  }
  // Exactly one of centre-to-centre and end-to-end is set, even when optimize is off.
  void Choose(bool optimize, bool centres, bool innerFirst) {
    settings().SetPathOptimize(optimize ? 1 : 0);
    settings().SetCenterToCenter(centres ? 1 : 0);
    settings().SetEndToEnd(centres ? 0 : 1);
    settings().SetInnerFirst(innerFirst ? 1 : 0);
  }
  PlainList Ordered(const PlainList& given) {
    LoadList(0, given);
    EXPECT_TRUE(OrderPaths(page()));
    const PlainList ordered = List(0);
    ResetLists();
    return ordered;
  }
};

const PlainPath kOuter{0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}};
const PlainPath kInner{0, {{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}}};
const PlainPath kApart{0, {{300, 0}, {340, 0}, {340, 40}, {300, 40}, {300, 0}}};
const PlainPath kLine{0, {{10, 90}, {90, 10}}};

TEST_F(CuttingOrderTest, PageCornerFollowsTheMachinesXAxis) {
  devmode_.dmPaperLength = 6000;
  devmode_.dmPaperWidth = 4000;
  devmode_.dmPrintQuality = 500;
  settings().SetModelIndex(2);
  // 600 mm at 500 dpi is 600 / 25.4 * 500 = 11811 pixels, taken from the length. The models in the
  // loop take x from the width instead: 400 mm gives 7874.
  EXPECT_EQ(PageCornerX(page()), 11811);
  for (std::int32_t model : {13, 25, 29}) {
    settings().SetModelIndex(model);
    EXPECT_EQ(PageCornerX(page()), 7874) << model;
  }
}

TEST_F(CuttingOrderTest, EndPointsStartAtTheCornerAndReverseTowardsTheHead) {
  Choose(true, false, false);
  const PlainPath a{0, {{1000, 0}, {900, 0}}};
  const PlainPath b{0, {{500, 0}, {880, 0}}};
  const PlainPath bReversed{0, {{880, 0}, {500, 0}}};
  // Path a starts on the corner (1000, 0) and leaves the head at (900, 0). From there b's last
  // point is 20 away and its first 400, so b is cut backwards. The second call shows that the
  // input order does not matter.
  EXPECT_EQ(Ordered({a, b}), (PlainList{a, bReversed}));
  EXPECT_EQ(Ordered({b, a}), (PlainList{a, bReversed}));
}

TEST_F(CuttingOrderTest, OnePathStillTurnsTowardsItsOwnCorner) {
  Choose(true, false, false);
  // The end (60, 0) is 940 from the page corner, while (0, 50) is just over 1001, so the path is
  // turned to start at (60, 0).
  EXPECT_EQ(Ordered({{0, {{0, 50}, {60, 0}}}}), (PlainList{{0, {{60, 0}, {0, 50}}}}));
  // A closed path is never turned round.
  const PlainPath closed{0, {{0, 50}, {60, 0}, {60, 50}, {0, 50}}};
  EXPECT_EQ(Ordered({closed}), PlainList{closed});
}

TEST_F(CuttingOrderTest, ReversalFoundDuringAScanStaysWhenALaterPathWins) {
  Choose(true, false, false);
  const PlainPath head{0, {{1000, 0}, {990, 0}}};
  const PlainPath far{0, {{0, 500}, {900, 0}}};  // its last point is 90 away, then beaten
  const PlainPath near{0, {{980, 0}, {950, 0}}};
  // From (990, 0), far offers its last point at a distance of 90, but near starts only 10 away and
  // goes next. The head is then at (950, 0), and far is entered at (900, 0).
  EXPECT_EQ(Ordered({head, far, near}), (PlainList{head, near, {0, {{900, 0}, {0, 500}}}}));
}

TEST_F(CuttingOrderTest, CentresChainFromTheStartPathWithEarlierPathsWinningTies) {
  Choose(true, true, false);
  const PlainPath start{0, {{990, 0}, {1000, 10}}};
  const PlainPath left{0, {{500, 0}, {510, 10}}};
  const PlainPath right{0, {{700, 0}, {710, 10}}};
  const PlainPath tie{0, {{1000, 200}, {990, 210}}};  // as far from the start as `right`
  EXPECT_EQ(Ordered({left, tie, right, start}), (PlainList{start, tie, right, left}));
}

// Optimizing is off in all four cases, so any change of order comes from the inner-first setting
// alone.
TEST_F(CuttingOrderTest, InnerContoursGoBeforeTheirOutlines) {
  const struct {
    const char* name;
    bool optimize;
    PlainList given;
    PlainList ordered;
  } cases[] = {
      {"holes first, others keep their order",
       false,
       {kOuter, kInner, kApart},
       {kInner, kOuter, kApart}},
      {"a straight line lies within every path", false, {kOuter, kLine}, {kLine, kOuter}},
      {"capture order when nothing is enclosed", false, {kApart, kOuter}, {kApart, kOuter}},
      {"nothing moves without either setting", false, {kOuter, kInner}, {kOuter, kInner}},
  };
  for (const auto& c : cases) {
    // The case name doubles as the switch for innerFirst, so renaming the last case changes what
    // it tests: with the setting on, kInner would move ahead of kOuter.
    Choose(c.optimize, false, std::string(c.name) != "nothing moves without either setting");
    EXPECT_EQ(Ordered(c.given), c.ordered) << c.name;
  }
}

TEST_F(CuttingOrderTest, MatchesThePlainOrderOnGeneratedDrawings) {
  const struct {
    bool optimize;
    bool centres;
    bool innerFirst;
  } settingsTable[] = {{true, false, false},
                       {true, true, false},
                       {false, false, true},
                       {true, false, true},
                       {true, true, true}};
  // The seed rises with every combination, giving 20 drawings with seeds 101 to 120. Adding a
  // setting or a count in the middle changes the drawings of all that follow.
  unsigned seed = 100;
  for (const auto& s : settingsTable) {
    for (std::size_t count : {1u, 2u, 40u, 150u}) {
      std::mt19937 rng(++seed);
      PlainList given = RandomFigures(rng, count, 3, 160);
      // A count of 1 asks for no polylines, since 1 / 2 is 0.
      const PlainList lines = RandomPolylines(rng, count / 2, {3, 8, 20});
      given.insert(given.end(), lines.begin(), lines.end());
      Choose(s.optimize, s.centres, s.innerFirst);
      PlainList expected = given;
      // The last value is the corner's x, and must agree with the paper length chosen in SetUp.
      PlainOrder(expected, {s.optimize, s.centres, s.innerFirst, 1000});
      ASSERT_EQ(Ordered(given), expected) << "seed " << seed;
    }
  }
}

TEST_F(CuttingOrderTest, MatchesThePlainOrderOnLargeAndFarDrawings) {
  // The frame is closed and reaches from -5 to 170 on both axes.
  const PlainPath frame{0, {{-5, -5}, {170, -5}, {170, 170}, {-5, 170}, {-5, -5}}};
  const struct {
    const char* name;
    bool optimize;
    bool centres;
    bool innerFirst;
    std::size_t count;
    DrawingShape shape;
    bool framed;
  } cases[] = {
      // Many ties on a small lattice, long enough for the block scans to skip and compact.
      {"end points, ties", true, false, false, 1500, {2, 40, 3}, false},
      {"centres, ties", true, true, false, 1500, {2, 40, 3}, false},
      // Coordinates beyond the 32-bit scans.
      {"end points, far", true, false, false, 300, {2, 60, 1 << 22}, false},
      {"centres, far", true, true, false, 300, {2, 60, 1 << 22}, false},
      // A frame around everything, first and last: one large region, many holes before it.
      {"inside a frame", false, false, true, 150, {}, true},
  };
  // Seeds follow the position in the table, so a new case belongs at the end if the existing
  // drawings are to stay the same.
  unsigned seed = 900;
  for (const auto& c : cases) {
    std::mt19937 rng(++seed);
    PlainList given;
    if (c.framed) {
      given.push_back(frame);
      const PlainList figures = RandomFigures(rng, c.count, 2, 160);
      given.insert(given.end(), figures.begin(), figures.end());
      // The same outline stands at both ends of the list, so one copy must let the figures after
      // it go first, while the other already follows them.
      given.push_back(frame);
    } else {
      given = RandomPolylines(rng, c.count, c.shape);
    }
    Choose(c.optimize, c.centres, c.innerFirst);
    PlainList expected = given;
    PlainOrder(expected, {c.optimize, c.centres, c.innerFirst, 1000});
    ASSERT_EQ(Ordered(given), expected) << c.name;
  }
}

}  // namespace

/*
 * Tests of the vector section: paths and segments are put on a page, GenerateVectorSection writes
 * them into the data file, and the decoded commands are compared as one string. Section() also
 * writes the section's end after a successful run that chose a pen, so "~OV" at the end of an
 * expected string marks such a run. Injected write faults show where a run stops and that the
 * lists are emptied all the same. The last test holds the output against that of the plain
 * algorithms.
 */
#include "render/vector/vector_section.h"

#include <gtest/gtest.h>

#include <random>

#include "drawings.h"
#include "plain_algorithms.h"
#include "platform/fault.h"
#include "render/job_writers.h"
#include "render/vector/cutting_order.h"
#include "render/vector/path_store.h"
#include "vector_page.h"

namespace {

// Default layer parameters: CA 2000 - 250 * 3, CMV 60 / 6, PZ 3, VS 800, PW 100.
std::string PenGroup(int pen) {
  // Pens count from 0 in the program and from 1 in the commands, so pen 2 gives "~PW 100,3" and
  // "~SP 3".
  const std::string n = std::to_string(pen + 1);
  return "~CNP ~CA 1250 ~CMV 10 ~PZ 3 ~VS 800 ~PW 100," + n + " ~SP " + n;
}

// Where the head moves in whole pixels, y is written as 15748 - y: 21 becomes 15727 and 41 becomes
// 15707.
const std::vector<PagePoint> kShort = {{10, 21}, {30, 41}};

class VectorSectionTest : public VectorPageTest {
 protected:
  void SetUp() override {
    VectorPageTest::SetUp();
    settings().SetModelIndex(2);
    SetBounds(0, 0, 100, 200);
  }
  void TearDown() override {
    // Cleared before the base teardown, so that a fault armed by a test cannot strike there or in
    // the next test.
    LqResetFaults();
    VectorPageTest::TearDown();
  }

  // The section and what the page does after it: "OV;" when it succeeded and wrote a pen.
  bool Section(bool ok = true, const ProgressSink& progress = {nullptr, nullptr}) {
    const bool result = GenerateVectorSection(page(), ok, progress);
    // A page without paths chooses no pen and has no section to end, so its file must stay empty.
    if (result && pdev_->CurrentPen != kNoPen) {
      EXPECT_TRUE(WriteVectorEnd(page()));
    }
    return result;
  }

  void ExpectNoPathsLeft() {
    for (std::size_t l = 0; l < 7; ++l) EXPECT_TRUE(List(l).empty()) << "list " << l;
    EXPECT_EQ(SegmentCount(), 0u);
  }
};

// Pens 2, 0, 2, 2 give three pen groups for four paths: the last path keeps the pen of the one
// before and adds only its moves. Capture order survives, so the two stretches of pen 2 are not
// merged.
TEST_F(VectorSectionTest, PenParametersBeforeEachChangeAndOneCutBeforeAll) {
  AddPath(2, kShort);
  AddPath(0, kShort);
  AddPath(2, kShort);
  AddPath(2, kShort);
  EXPECT_TRUE(Section());
  const std::string moves = "~PU 10,15727 ~PD 30,15707";
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(2) + " " + moves + " " + PenGroup(0) + " " + moves + " " +
                           PenGroup(2) + " " + moves + " " + moves + " ~OV");
  EXPECT_EQ(pdev_->CurrentPen, 2);
  ExpectNoPathsLeft();
}

TEST_F(VectorSectionTest, LaserTimingFollowsEveryPenGroup) {
  settings().SetLaserTimingEnabled(1);
  settings().SetLaserOnDelay(5);
  settings().SetLaserOffDelay(7);
  AddPath(0, kShort);
  AddPath(1, kShort);
  EXPECT_TRUE(Section());
  const std::string moves = "~PU 10,15727 ~PD 30,15707";
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(0) + " ~KOD 5 ~KDL 7 " + moves + " " + PenGroup(1) +
                           " ~KOD 5 ~KDL 7 " + moves + " ~OV");
}

TEST_F(VectorSectionTest, RotaryStartOpensTheSectionAndListsAreCutInNumberOrder) {
  settings().SetRotaryEnabled(1);
  SetRotaryDiameter("51.87");  // factor 1
  devmode_.dmColor = DMCOLOR_COLOR;
  settings().SetVectOrderEnabled(1);
  // In colour with ordering on, the layer's order number decides the turn: pen 1 with order 1 is
  // cut before pen 0 with order 4, although it was added later.
  settings().Layer(0).SetOrder(4);
  settings().Layer(1).SetOrder(1);
  AddPath(0, {{1, 1}});
  AddPath(1, {{2, 2}});
  EXPECT_TRUE(Section());
  // The opening move goes to the lower bound, 15748 - 200 = 15548, before "~CUT". A path of one
  // point gives a lone "~PU".
  EXPECT_EQ(Decoded(), "~SR 1 ~PU 0,15548 ~CUT " + PenGroup(1) + " ~PU 2,15746 " + PenGroup(0) +
                           " ~PU 1,15747 ~OV");
}

TEST_F(VectorSectionTest, JoinsAndOrdersBeforeWriting) {
  settings().SetPathOptimize(1);
  settings().SetSuperpositionEnabled(1);
  ASSERT_TRUE(settings().SetSuperpositionLength(u"1"));  // 39 fine steps of 0.0254 mm
  devmode_.dmPaperLength = 254;                          // the page's corner at (1000, 0)
  // The last three segments run against the direction of the joined square, so joining must turn
  // them round: {100,100}-{100,0} is cut from (100,0) to (100,100).
  AddSegment(0, {0, 0}, {100, 0});
  AddSegment(0, {100, 100}, {100, 0});
  AddSegment(0, {0, 100}, {100, 100});
  AddSegment(0, {0, 0}, {0, 100});
  // Its end (600, 400) is about 566 from the corner (1000, 0); the square's nearest point, (100,
  // 0), is 900 away.
  AddPath(0, {{500, 400}, {600, 400}});
  EXPECT_TRUE(Section());
  // The segments form a closed square, lengthened by 39 pixels past its start; the line,
  // nearer the page's corner, is cut first, from its end nearer that corner.
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(0) +
                           " ~PU 600,15348 ~PD 500,15348 ~PU 0,15748 ~PD 100,15748 ~PD 100,15648"
                           " ~PD 0,15648 ~PD 0,15748 ~PD 39,15748 ~OV");
}

TEST_F(VectorSectionTest, ProgressStartsOverThenStepsEveryHundredthPath) {
  struct Calls {
    std::vector<LPARAM> parameters;
    HWND window = nullptr;
  } calls;
  const ProgressSink sink{[](void* context, HWND window, WPARAM command, LPARAM parameter) {
                            auto* c = static_cast<Calls*>(context);
                            EXPECT_EQ(command, kProgressCommandId);
                            c->window = window;
                            c->parameters.push_back(parameter);
                          },
                          &calls};
  // The step is paths / 100 rounded down. Below 100 paths it is 0 and each path advances the bar;
  // 250 paths give step 2 and 124 advances, one fewer than 250 / 2, and 1000 give step 10 and 99.
  const struct {
    int paths;
    INT step;
    std::size_t advances;
  } cases[] = {{1, 0, 1}, {50, 0, 50}, {250, 2, 124}, {1000, 10, 99}};
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4d2));
  for (const auto& c : cases) {
    for (int i = 0; i < c.paths; ++i) AddPath(0, {{i, 0}});
    pdev_->ProgressWindow = window;
    calls = {};
    EXPECT_TRUE(Section(true, sink));
    EXPECT_EQ(pdev_->ProgressTotal, c.paths);
    EXPECT_EQ(pdev_->ProgressStep, c.step);
    ASSERT_EQ(calls.parameters.size(), c.advances + 1) << c.paths << " paths";
    EXPECT_EQ(calls.parameters[0], kProgressRestart);
    EXPECT_EQ(std::count(calls.parameters.begin(), calls.parameters.end(), kProgressAdvance),
              static_cast<std::ptrdiff_t>(c.advances));
    EXPECT_EQ(calls.window, window);
    RestartPage();
  }
  // Without a progress window nothing is sent.
  AddPath(0, kShort);
  pdev_->ProgressWindow = nullptr;
  calls = {};
  EXPECT_TRUE(Section(true, sink));
  EXPECT_TRUE(calls.parameters.empty());
}

TEST_F(VectorSectionTest, AFailedWriteStopsTheSectionAndFreesTheRest) {
  for (int i = 0; i < 3; ++i) AddPath(0, kShort);
  AddSegment(1, {0, 0}, {5, 5});
  // Writes: "CUT;", the pen group, then the first path's two moves; the fifth fails.
  LqFailNth(LqFault::FileWrite, 5);
  // Section() writes no end after a failure, so the expected string stops at the second move. The
  // segment of pen 1 is dropped uncut.
  EXPECT_FALSE(Section());
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(0) + " ~PU 10,15727 ~PD 30,15707");
  ExpectNoPathsLeft();
}

TEST_F(VectorSectionTest, AfterAFailedWriteTheHeadIsStillRealigned) {
  settings().SetModelIndex(16);
  devmode_.dmPrintQuality = 2000;
  AddPath(0, kShort);
  AddPath(0, {{100, 100}, {101, 100}});
  LqFailNth(LqFault::FileWrite, 6);  // the second path's first move
  EXPECT_FALSE(Section());
  // Here a move is split into units of eight fine steps and a remainder: 10 = 1 * 8 + 2 and 21 = 2
  // * 8 + 5 give "~PU 1,15746 ~DU 2,-5". The line ends at (30, 41), and "~DU -6,1" takes the head
  // back to (24, 40), both multiples of 8. Only the sixth write fails, so this later one gets
  // through.
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(0) + " ~PU 1,15746 ~DU 2,-5 ~DD 20,-20 ~DU -6,1");
  ExpectNoPathsLeft();
}

TEST_F(VectorSectionTest, APageThatFailedEarlierOnlyFreesItsPaths) {
  // With this model and quality a page that wrote a path ends with a realigning move, so the empty
  // string also shows that none is written here.
  settings().SetModelIndex(16);
  devmode_.dmPrintQuality = 2000;
  AddPath(0, kShort);
  AddSegment(0, {0, 0}, {5, 5});
  EXPECT_FALSE(Section(false));
  EXPECT_EQ(Decoded(), "");
  ExpectNoPathsLeft();
}

TEST_F(VectorSectionTest, RealigningMoveOnlyForAPageThatWroteAPath) {
  settings().SetModelIndex(16);
  devmode_.dmPrintQuality = 2000;
  AddPath(0, kShort);
  EXPECT_TRUE(Section());
  EXPECT_EQ(Decoded(), "~CUT " + PenGroup(0) + " ~PU 1,15746 ~DU 2,-5 ~DD 20,-20 ~DU -6,1 ~OV");
  // The head is still where the last page left it; a page without paths adds nothing.
  RestartPage();
  EXPECT_TRUE(Section());
  EXPECT_EQ(Decoded(), "");
  RestartPage();
  EXPECT_FALSE(Section(false));
  EXPECT_EQ(Decoded(), "");
}

// The whole section against the plain algorithms: the same drawing through the fast joins and
// ordering, and through the plain ones with the result handed over already in order.
TEST_F(VectorSectionTest, WritesTheSameCommandsAsThePlainAlgorithms) {
  const struct {
    std::int32_t model;
    SHORT quality;
    bool optimize;
    bool centres;
    bool innerFirst;
    bool colour;
  } cases[] = {
      {2, 1000, true, false, false, false}, {4, 2000, true, true, false, true},
      {14, 1000, false, false, true, true}, {16, 2000, true, false, true, true},
      {25, 4000, true, true, true, false},  {0, 500, false, false, false, true},
  };
  unsigned seed = 500;
  for (const auto& c : cases) {
    std::mt19937 rng(++seed);
    settings().SetModelIndex(c.model);
    devmode_.dmPrintQuality = c.quality;
    // Gives 1 for models 2 and 14 at quality 1000, and 0 for the other four cases.
    pdev_->NativeResolution = c.quality <= 1016 && c.model >= 4 ? 1 : (c.quality == 1000 ? 1 : 0);
    devmode_.dmColor = c.colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    settings().SetVectOrderEnabled(1);
    for (std::size_t pen = 0; pen < 7; ++pen) {
      // 5 and 7 share no factor, so pens 0 to 6 get the distinct orders 0, 5, 3, 1, 6, 4, 2.
      settings().Layer(pen).SetOrder(static_cast<std::int32_t>((pen * 5) % 7));
    }
    settings().SetSuperpositionEnabled(1);
    ASSERT_TRUE(settings().SetSuperpositionLength(u"0.3"));
    const std::vector<PlainSegment> segments = RandomSegments(rng, 200, {4, 8, 7});
    PlainList captured = RandomFigures(rng, 80, 4, 150);
    const PlainList lines = RandomPolylines(rng, 40, {4, 8, 7});
    captured.insert(captured.end(), lines.begin(), lines.end());

    settings().SetPathOptimize(c.optimize ? 1 : 0);
    settings().SetCenterToCenter(c.centres ? 1 : 0);
    settings().SetInnerFirst(c.innerFirst ? 1 : 0);
    const PlainOrderSettings order{c.optimize, c.centres, c.innerFirst, PageCornerX(page())};
    AddPaths(captured);
    AddSegments(segments);
    ASSERT_TRUE(Section());
    const std::string fast = Decoded();

    std::array<PlainList, 7> lists;
    for (const PlainPath& p : captured) lists[PathListFor(page(), p.pen)].push_back(p);
    // Segments are joined in every case, whatever the settings, and follow the captured paths
    // within their list.
    for (const PlainPath& p : PlainJoinSegments(segments)) {
      lists[PathListFor(page(), p.pen)].push_back(p);
    }
    RestartPage();
    for (std::size_t l = 0; l < 7; ++l) {
      // Either setting alone calls for joining the paths; this condition has to agree with the
      // section's own, or the two outputs differ.
      if (c.optimize || c.innerFirst) PlainJoinPaths(lists[l]);
      PlainOrder(lists[l], order);
      LoadList(l, lists[l]);
    }
    // Both are switched off so that the section writes the loaded lists in the order given.
    // Superposition stays on for both runs, because the plain lists are not lengthened.
    settings().SetPathOptimize(0);
    settings().SetInnerFirst(0);
    ASSERT_TRUE(Section());
    ASSERT_EQ(fast, Decoded()) << "model " << c.model;
    RestartPage();
  }
}

}  // namespace

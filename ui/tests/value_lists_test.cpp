// The page's lists by model: the entries each list holds and the modes each row may take.
#include "ui/value_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/model_table.h"

namespace {

// Copies just the entries in use; the list's fixed array has room for more.
std::vector<std::int32_t> Values(const ValueList& list) {
  return {list.view().begin(), list.view().end()};
}

// Includes last when the steps land on it: Range(20, 100, 10) gives nine values, from 20 to 100.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last, std::int32_t step) {
  std::vector<std::int32_t> values;
  for (std::int32_t v = first; v <= last; v += step) values.push_back(v);
  return values;
}

// Joins in the order given, without sorting or dropping duplicates, so the parts must not share a
// value.
std::vector<std::int32_t> Join(std::initializer_list<std::vector<std::int32_t>> parts) {
  std::vector<std::int32_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ValueLists, EntriesFollowTheModelLimits) {
  const ModelLimits& model0 = *FindModelLimits(0);
  EXPECT_EQ(Values(PowerValues(model0.vPower)), Join({Range(1, 10, 1), Range(20, 100, 10)}));
  EXPECT_EQ(Values(QualityValues(model0.vQuality)), Range(0, 6, 1));
  EXPECT_EQ(Values(VMinValues(model0.vMin)), Range(24, 144, 12));
  // The steps widen as the values grow. The five parts hold 10, 9, 8, 13 and 10 values, 50 in all.
  EXPECT_EQ(Values(VMaxValues(model0.vMax)),
            Join({Range(1, 10, 1), Range(20, 100, 10), Range(150, 500, 50), Range(600, 1800, 100),
                  Range(2000, 3800, 200)}));
  EXPECT_EQ(Values(RSpeedValues(model0.rSpeed)),
            Join({Range(1, 10, 1), Range(15, 80, 5), Range(90, 150, 10)}));
  EXPECT_EQ(Values(RStepValues(model0.rStep)),
            Join({Range(1, 10, 1), Range(12, 20, 2), Range(25, 40, 5)}));
  // Takes no limits, so the order list is the same for every model.
  EXPECT_EQ(Values(OrderValues()), Range(0, 6, 1));

  // A V-Max limit of 2400 ends with 1800, 2000, 2200, 2400; 1800 ends at 1800.
  const std::vector<std::int32_t> vMax27 = Values(VMaxValues(FindModelLimits(27)->vMax));
  EXPECT_EQ(std::vector<std::int32_t>(vMax27.end() - 4, vMax27.end()),
            (std::vector<std::int32_t>{1800, 2000, 2200, 2400}));
  EXPECT_EQ(Values(VMaxValues(FindModelLimits(14)->vMax)).back(), 1800);
  // A model's limit can end the list in the middle of a step range: 60 lies among the steps of 5,
  // and 120, below, among the steps of 10.
  EXPECT_EQ(Values(RSpeedValues(FindModelLimits(10)->rSpeed)).back(), 60);
  EXPECT_EQ(Values(RSpeedValues(FindModelLimits(1)->rSpeed)).back(), 120);
}

TEST(ValueLists, EveryModelsListsFitAndStayInsideTheLimits) {
  for (std::int32_t model = 0; model < static_cast<std::int32_t>(kModelCount); ++model) {
    const ModelLimits& l = *FindModelLimits(model);
    // Pairs each list with the limits it was made from, so one loop can check them all.
    const std::pair<ValueList, ValueLimits> lists[] = {
        {PowerValues(l.vPower), l.vPower}, {QualityValues(l.vQuality), l.vQuality},
        {VMinValues(l.vMin), l.vMin},      {VMaxValues(l.vMax), l.vMax},
        {PowerValues(l.rPower), l.rPower}, {RSpeedValues(l.rSpeed), l.rSpeed},
        {RStepValues(l.rStep), l.rStep},
    };
    for (const auto& [list, limits] : lists) {
      // Has to stop the test, because front() and back() below need at least one entry.
      ASSERT_GT(list.count, 0u);
      EXPECT_LT(list.count, list.items.size()) << model;  // room left: nothing was cut off
      // The first entry is exactly the lower limit. The last may fall short of the upper one,
      // where the steps do not land on it.
      EXPECT_EQ(list.view().front(), limits.lower);
      EXPECT_LE(list.view().back(), limits.upper);
    }
  }
}

TEST(ModeLists, ByRowColourModelAndResolution) {
  using enum LayerMode;
  struct Case {
    std::size_t row;
    std::int32_t model;
    SHORT color;
    SHORT quality;
    std::vector<LayerMode> modes;
  };
  // Only row 0 in monochrome gets the full set, and there model and resolution can cut it to VECT:
  // model 14 has four modes at 1016 but one at 4000, where model 0 keeps all four. A colour job or
  // a later row gets VECT and SKIP, even for model 14 at 4000.
  const Case cases[] = {
      {0, 0, 1, 1000, {AUTO, RAST, GRADE, VECT}},
      {0, 0, 1, 4000, {AUTO, RAST, GRADE, VECT}},
      {0, 14, 1, 4000, {VECT}},
      {0, 14, 1, 1016, {AUTO, RAST, GRADE, VECT}},
      {0, 4, 1, 1017, {VECT}},
      {0, 30, 1, 2000, {VECT}},
      {0, 31, 1, 2000, {AUTO, RAST, GRADE, VECT}},
      {0, 0, 2, 1000, {VECT, SKIP}},
      {3, 0, 1, 1000, {VECT, SKIP}},
      {6, 14, 2, 4000, {VECT, SKIP}},
  };
  for (const Case& c : cases) {
    // Colour and resolution are the only DEVMODE fields set; the rest stay zero.
    DEVMODEW devmode{};
    devmode.dmColor = c.color;
    devmode.dmPrintQuality = c.quality;
    const ModeList list = LayerModes(c.row, c.model, devmode);
    // Compared as sequences, so the order of the modes counts too.
    EXPECT_EQ(std::vector<LayerMode>(list.view().begin(), list.view().end()), c.modes)
        << "row " << c.row << " model " << c.model << " colour " << c.color << " dpi " << c.quality;
  }
}

}  // namespace

/*
 * Checks how a printer's name leads to a model number and what the tables say for that number. The
 * first tests register printers, open them and pass the handles to IdentifyModel; the others ask
 * for fine steps, options, layer 0 modes and limits by number. Models run from 0 to 31, and the
 * numbers just outside are used to pin down the answer for a missing row.
 */
#include "settings/model_table.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "settings/identify_model.h"
#include "settings_prefix.h"

namespace {

struct NamedModel {
  const char16_t* name;
  std::int32_t model;
};

// Several names can share a model: the names with a B or C behind the number are aliases, so
// MODEL-19, MODEL-19B and MODEL-19C all give 19.
constexpr NamedModel kPrinterNames[] = {
    {u"MODEL-00(USB)", 0},   {u"MODEL-00B(USB)", 0}, {u"MODEL-01(USB)", 1},
    {u"MODEL-02(USB)", 2},   {u"MODEL-03(USB)", 3},  {u"MODEL-04(USB)", 4},
    {u"MODEL-05(USB)", 5},   {u"MODEL-05B(USB)", 5}, {u"MODEL-06(USB)", 6},
    {u"MODEL-07(USB)", 7},   {u"MODEL-08(USB)", 8},  {u"MODEL-09(USB)", 9},
    {u"MODEL-10(USB)", 10},  {u"MODEL-11(USB)", 11}, {u"MODEL-12(USB)", 12},
    {u"MODEL-13(USB)", 13},  {u"MODEL-14(USB)", 14}, {u"MODEL-15(USB)", 15},
    {u"MODEL-15B(USB)", 15}, {u"MODEL-16(USB)", 16}, {u"MODEL-17(USB)", 17},
    {u"MODEL-18(USB)", 18},  {u"MODEL-19(USB)", 19}, {u"MODEL-19B(USB)", 19},
    {u"MODEL-19C(USB)", 19}, {u"MODEL-20(USB)", 20}, {u"MODEL-21(USB)", 21},
    {u"MODEL-22(USB)", 22},  {u"MODEL-23(USB)", 23}, {u"MODEL-24(USB)", 24},
    {u"MODEL-25(USB)", 25},  {u"MODEL-26(USB)", 26}, {u"MODEL-27(USB)", 27},
    {u"MODEL-28(USB)", 28},  {u"MODEL-29(USB)", 29}, {u"MODEL-30(USB)", 30},
    {u"MODEL-31(USB)", 31},
};

// Names the spooler knows but the model table does not: the whole name must match exactly.
constexpr NamedModel kOtherNames[] = {
    {u"model-19(usb)", 0},         {u"Model-19C(USB)", 0}, {u"MODEL-19(USB) (Copy 1)", 0},
    {u"MODEL-19(USB", 0},          {u" MODEL-01(USB)", 0}, {u"MODEL-32(USB)", 0},
    {u"Laser in the workshop", 0},
};

using IdentifyModelTest = SettingsPrefixTest;

TEST_F(IdentifyModelTest, EveryNameAndAliasGivesItsModel) {
  // All printers are registered before the first is opened, so the model has to come from the
  // handle's own printer and not from whichever was added last.
  for (const NamedModel& entry : kPrinterNames) AddPrinter(entry.name);
  for (const NamedModel& entry : kPrinterNames) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(entry.name)));
    HANDLE printer = OpenPrinter(entry.name);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(IdentifyModel(printer), entry.model);
  }
}

// The number inside a name is not parsed: "model-19(usb)" differs from a known name only in case
// and still gives 0. As 0 is also the model of MODEL-00, a caller cannot tell an unknown name from
// that model by the result.
TEST_F(IdentifyModelTest, OtherNamesGiveModelZero) {
  for (const NamedModel& entry : kOtherNames) AddPrinter(entry.name);
  for (const NamedModel& entry : kOtherNames) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(entry.name)));
    HANDLE printer = OpenPrinter(entry.name);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(IdentifyModel(printer), 0);
  }
}

TEST_F(IdentifyModelTest, AnUnknownPrinterGivesModelZeroAndNoMemoryNoModel) {
  AddPrinter(u"MODEL-19C(USB)");
  HANDLE printer = OpenPrinter(u"MODEL-19C(USB)");
  ASSERT_NE(printer, nullptr);
  // A null handle counts as an unknown printer and gives 0. The empty optional is kept for running
  // out of memory, where the model could not be determined at all.
  EXPECT_EQ(IdentifyModel(nullptr), 0);

  LqFailNth(LqFault::Allocation, 1);  // the global memory for the printer information
  EXPECT_EQ(IdentifyModel(printer), std::nullopt);
  // Shows that the call really reached an allocation, so the empty result above comes from the
  // injected failure.
  EXPECT_GE(LqFaultCount(LqFault::Allocation), 1u);

  LqResetFaults();
  // The same handle works once the fault is gone, so a failed attempt leaves nothing behind that
  // spoils the next one.
  EXPECT_EQ(IdentifyModel(printer), 19);
}

struct FineStepCase {
  std::int32_t model;
  std::int32_t printQuality;
  double stepMm;
};

// The step is not simply an inch divided by the resolution: model 3 keeps 0.0254 at 4000 dpi,
// while model 19 has 0.003175 at 1000 dpi. For model 4 the change lies between 1016 and 1017 dpi.
// Numbers without a row, -1 and 32, give 0.0.
constexpr FineStepCase kFineSteps[] = {
    {0, 1000, 0.0254},    {3, 4000, 0.0254},   {4, 1016, 0.0254},    {4, 1017, 0.00635},
    {5, 4000, 0.00635},   {5, 500, 0.0254},    {14, 8000, 0.003175}, {19, 1000, 0.003175},
    {23, 1000, 0.003125}, {24, 4000, 0.00635}, {26, 2000, 0.0127},   {27, 1000, 0.00635},
    {31, 4000, 0.0254},   {-1, 1000, 0.0},     {32, 1000, 0.0},
};

TEST(ModelTable, FineStepFollowsModelAndResolution) {
  for (const FineStepCase& c : kFineSteps) {
    EXPECT_DOUBLE_EQ(FineStepMm(c.model, c.printQuality), c.stepMm)
        << "model " << c.model << " at " << c.printQuality << " dpi";
  }
}

// The page shows the rotary group for 0..7, 14 and 15, the roll group for 12, 13, 27 and 28
// and Z-tracking for 24 only; layer 0 defaults to VECT for 4, 5 and 14..30.
TEST(ModelTable, OptionsAndLayer0DefaultsFollowTheModelFamilies) {
  // The expected families are written out as conditions and compared for all 32 models, so a flag
  // set on a wrong row is found as well as a missing one.
  for (std::int32_t m = 0; m < 32; ++m) {
    SCOPED_TRACE(m);
    bool rotary = m <= 7 || m == 14 || m == 15;
    bool roll = m == 12 || m == 13 || m == 27 || m == 28;
    EXPECT_EQ(ModelHasOption(m, kModelOptionRotary), rotary);
    EXPECT_EQ(ModelHasOption(m, kModelOptionRoll), roll);
    EXPECT_EQ(ModelHasOption(m, kModelOptionZTracking), m == 24);
    bool vect = m == 4 || m == 5 || (m >= 14 && m <= 30);
    EXPECT_EQ(Layer0MonochromeDefault(m), vect ? LayerMode::VECT : LayerMode::AUTO);
  }
  // A model without a row has no options; the question is answered with false.
  EXPECT_FALSE(ModelHasOption(32, kModelOptionRotary));
}

// Holds just the two upper limits that differ between models. The limits common to the listed
// models are written in the test itself.
struct LimitCase {
  std::int32_t model;
  std::int32_t vMaxUpper;
  std::int32_t rSpeedUpper;
};

constexpr LimitCase kLimits[] = {
    {0, 3800, 150}, {1, 3800, 120}, {3, 3800, 80},  {10, 3800, 60},
    {14, 1800, 60}, {27, 2400, 80}, {29, 1800, 80}, {31, 3800, 80},
};

TEST(ModelTable, LimitsTableHoldsTheModelColumnsAndTheCommonLimits) {
  for (const LimitCase& c : kLimits) {
    SCOPED_TRACE(c.model);
    const ModelLimits* limits = FindModelLimits(c.model);
    // A fatal check, because the lines below read through the pointer.
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->vMax.lower, 1);
    EXPECT_EQ(limits->vMax.upper, c.vMaxUpper);
    EXPECT_EQ(limits->rSpeed.lower, 1);
    EXPECT_EQ(limits->rSpeed.upper, c.rSpeedUpper);
    EXPECT_EQ(limits->vPower.lower, 1);
    EXPECT_EQ(limits->vPower.upper, 100);
    EXPECT_EQ(limits->vQuality.upper, 6);
    EXPECT_EQ(limits->vMin.lower, 24);
    EXPECT_EQ(limits->vMin.upper, 144);
    EXPECT_EQ(limits->rPower.upper, 100);
    EXPECT_EQ(limits->rStep.lower, 1);
    EXPECT_EQ(limits->rStep.upper, 40);
  }
  EXPECT_EQ(FindModelLimits(32), nullptr);
}

}  // namespace

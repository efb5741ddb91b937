// A write that fails anywhere in a writer makes the writer report failure. Each writer runs
// once to count its writes, then once more for each of them with that write failing.
#include <gtest/gtest.h>

#include <cstring>

#include "job_fixture.h"
#include "platform/fault.h"
#include "render/job_position.h"
#include "render/job_writers.h"

namespace {

using Arrange = void (*)(SettingsView settings, OemPdev& pdev);

// One case: arrange brings the page into the state that leads the writer down the wanted branch,
// and write is the function under test.
struct Writer {
  const char* name;
  Arrange arrange;
  BOOL (*write)(const PageContext&);
  // Found by the test library when it prints a parameter, which would otherwise appear as raw
  // bytes.
  friend void PrintTo(const Writer& c, std::ostream* os) { *os << c.name; }
};

class WriteFailureTest : public JobTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(WriteFailureTest, EveryFailedWriteIsReported) {
  SetBounds(100, 200, 300, 400);
  GetParam().arrange(settings(), *pdev_);
  // Clears the count of writes made so far, so that the number read after the next call belongs to
  // the writer alone.
  LqResetFaults();
  ASSERT_TRUE(GetParam().write(page()));
  const unsigned writes = LqFaultCount(LqFault::FileWrite);
  // With a count of 0 the loop below would pass without testing a thing.
  ASSERT_GT(writes, 0u);
  for (unsigned n = 1; n <= writes; ++n) {
    // The files are made anew before the fault is armed: the writer starts from empty files, and
    // their creation cannot use up the nth write.
    ASSERT_TRUE(CreateJobFiles(pdev_));
    LqFailNth(LqFault::FileWrite, n);
    EXPECT_FALSE(GetParam().write(page())) << "write " << n << " of " << writes;
    // Disarms the fault before the next round creates its files.
    LqResetFaults();
  }
}

void Nothing(SettingsView, OemPdev&) {}

// Model 14 and the origin leg: a border of relative moves, the last leg split many times.
void RelativeBorder(SettingsView settings, OemPdev&) {
  settings.SetModelIndex(14);
  settings.SetLocating(Locating::Origin);
}

void AbsoluteBorder(SettingsView settings, OemPdev&) {
  settings.SetLocating(Locating::Center);
}

void PerPathBorder(SettingsView settings, OemPdev&) {
  settings.SetModelIndex(30);
  settings.SetLocating(Locating::Center);
}

// The writer needs a usable diameter: one of zero makes it fail before its first write, and the
// fault-free run that counts the writes would fail with it.
void Rotary(SettingsView settings, OemPdev& pdev) {
  settings.SetRotaryEnabled(1);
  // Six bytes, the five characters and their terminator.
  std::memcpy(pdev.RotaryParameters + kRotaryDiameterOffset, "80.00", 6);
}

// Enabled timing adds KOD and KDL to the writes that are made to fail in turn. A real pen is
// needed, as kNoPen is refused before a write.
void PenWithTiming(SettingsView settings, OemPdev& pdev) {
  settings.SetLaserTimingEnabled(1);
  pdev.CurrentPen = 3;
}

void Roll(SettingsView settings, OemPdev&) {
  settings.SetModelIndex(27);
  settings.SetRollEnabled(1);
}

// WriteJobPosition appears three times because its border differs by model family, and each form
// has its own sequence of writes. The names become part of the test names, so they are limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Writers, WriteFailureTest,
    ::testing::Values(Writer{"JobPositionRelative", RelativeBorder, WriteJobPosition},
                      Writer{"JobPositionAbsolute", AbsoluteBorder, WriteJobPosition},
                      Writer{"JobPositionPerPath", PerPathBorder, WriteJobPosition},
                      Writer{"RotaryStart", Rotary, WriteRotaryStart},
                      Writer{"CutStart", Nothing, WriteCutStart},
                      Writer{"PenParameters", PenWithTiming, WritePenParameters},
                      Writer{"VectorEnd", Nothing, WriteVectorEnd},
                      Writer{"ReturnHome", Nothing, WriteReturnHome},
                      Writer{"RollFeed", Roll, WriteRollFeed}),
    [](const ::testing::TestParamInfo<Writer>& param) { return std::string(param.param.name); });

}  // namespace

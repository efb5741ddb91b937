/*
 * Writes the current pen's laser and motion parameters as one command group to the data file. The
 * pen selects a stored layer, whose values are converted and formatted, with the laser delays
 * added when timing is enabled. A pen out of range or an acceleration too large for the format
 * writes nothing and returns FALSE.
 */
#include <cstdint>
#include <limits>

#include "render/command_text.h"
#include "render/job_writers.h"

namespace {

bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

BOOL WritePenParameters(const PageContext& page) {
  const INT pen = page.pdev->CurrentPen;
  if (pen < 0 || pen >= static_cast<INT>(kPenLayerCount)) return FALSE;
  const ConstPenLayerView layer = page.settings.Layer(static_cast<std::size_t>(pen));
  // A stored record may hold any value; one the argument cannot carry is refused.
  const std::int64_t acceleration = 2000 - std::int64_t{250} * layer.VQuality();
  // The 64-bit product cannot overflow; a VQuality of 4 gives 2000 - 1000 = 1000.
  if (!FitsInt(acceleration)) return FALSE;
  const int startSpeed = layer.VMin() / 6;  // cm/min to mm/s
  // Layers count from 0, pen numbers in the command from 1.
  const int number = pen + 1;
  if (page.settings.LaserTimingEnabled() != 0) {
    return WriteCommand(page.pdev->DataFile, kPenParametersChars, Scramble::Yes,
                        "CNP;CA%d;CMV%d;PZ%d;VS%d;PW%d,%d;SP%d;KOD%d;KDL%d;",
                        static_cast<int>(acceleration), startSpeed, layer.VQuality(), layer.VMax(),
                        layer.VPower(), number, number, page.settings.LaserOnDelay(),
                        page.settings.LaserOffDelay());
  }
  return WriteCommand(page.pdev->DataFile, kPenParametersChars, Scramble::Yes,
                      "CNP;CA%d;CMV%d;PZ%d;VS%d;PW%d,%d;SP%d;", static_cast<int>(acceleration),
                      startSpeed, layer.VQuality(), layer.VMax(), layer.VPower(), number, number);
}

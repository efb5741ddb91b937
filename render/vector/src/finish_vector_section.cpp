/*
 * Sends one relative move, sized by what the head position leaves over a whole coarse unit of the
 * model's grid, or nothing when both remainders are zero.
 */
#include <optional>

#include "emitter_frame.h"
#include "render/scale_factors.h"
#include "render/vector/vector_section.h"

BOOL FinishVectorSection(const PageContext& page) {
  const OemPdev* pdev = page.pdev;
  if (page.devmode->dmPrintQuality <= 1016 || pdev->FirstMove != 0) return TRUE;
  const std::int32_t model = page.settings.ModelIndex();
  std::int64_t grid = 0;
  if (model == 4 || model == 5) grid = 4;
  if ((model >= 14 && model <= 24) || (model >= 27 && model <= 29)) grid = 8;
  if (grid == 0) return TRUE;
  const std::int64_t rx = pdev->HeadX % grid;
  std::int64_t ry = pdev->HeadY % grid;
  if (rx == 0 && ry == 0) return TRUE;
  if (page.settings.RotaryEnabled() != 0) {
    const std::optional<double> factor = RotaryFactorOf(page);  // doubled for 14 and 15 only
    if (!factor) return FALSE;
    ry = RotaryScaled(ry, *factor);
  }
  // With grid 8 and HeadX 21, rx is 5: the x move is -5, or 5 when mirrored.
  return WriteRelativeMove(pdev->DataFile, 'U', page.settings.Mirror() != 0 ? rx : -rx, ry);
}

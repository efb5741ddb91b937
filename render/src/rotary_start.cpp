/*
 * Writes the rotary start command and a pen-up move to the job's corner.
 */
#include "render/command_text.h"
#include "render/job_position.h"
#include "render/job_writers.h"
#include "render/machine_units.h"

BOOL WriteRotaryStart(const PageContext& page) {
  const CoarseMapping conv(page.settings.ModelIndex(), page.devmode->dmPrintQuality,
                           page.pdev->NativeResolution != 0);
  // With no coarse mapping nothing is written, yet the call succeeds; testing this first keeps an
  // unusable box from failing it.
  if (!conv.mapped()) return TRUE;
  // The job's lower-left corner, its height scaled by the rotary factor.
  const std::optional<JobBox> box = ComputeJobBox(page, true);
  if (!box) return FALSE;
  return WriteCommand(page.pdev->DataFile, kMoveCommandChars, Scramble::Yes, "SR1;PU%d,%d;", box->x,
                      box->y);
}

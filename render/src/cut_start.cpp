/*
 * Writes the scrambled cut start to the data file; for model 24 the Z tracking value follows it.
 */
#include "render/command_text.h"
#include "render/job_writers.h"

BOOL WriteCutStart(const PageContext& page) {
  if (page.settings.ModelIndex() == 24) {
    return WriteCommand(page.pdev->DataFile, kCutStartChars, Scramble::Yes, "CUT;LQR%d;",
                        page.settings.ZTracking());
  }
  return WriteCommand(page.pdev->DataFile, kCutStartChars, Scramble::Yes, "CUT;");
}

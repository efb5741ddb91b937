/*
 * Writes fixed closing commands, scrambled, to the page's data file and passes back whether the
 * write succeeded.
 */
#include "render/command_text.h"
#include "render/job_writers.h"

BOOL WriteVectorEnd(const PageContext& page) {
  return WriteCommand(page.pdev->DataFile, kShortCommandChars, Scramble::Yes, "OV;");
}

BOOL WriteReturnHome(const PageContext& page) {
  return WriteCommand(page.pdev->DataFile, kMoveCommandChars, Scramble::Yes, "PU65535,65535;");
}

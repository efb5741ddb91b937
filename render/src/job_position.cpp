/*
 * Writes where the job lies: a scrambled POS command to the data file and to the border header
 * file, then the plain-text outline of the box to the border file. The box is computed once, so
 * the three files agree. The first failure ends the work with FALSE and leaves what was already
 * written.
 */
#include "render/job_position.h"

#include <limits>

#include "render/command_text.h"
#include "render/machine_units.h"
#include "render/relative_move.h"

namespace {

// Outline corners are 64-bit sums such as x + width and can exceed the int that the format takes.
bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

BOOL WriteAbsoluteMove(HANDLE file, char letter, const BorderPoint& to) {
  if (!FitsInt(to.x) || !FitsInt(to.y)) return FALSE;
  return WriteCommand(file, kMoveCommandChars, Scramble::No, "P%c%d,%d;", letter,
                      static_cast<int>(to.x), static_cast<int>(to.y));
}

BOOL WriteLeg(HANDLE file, BorderFamily family, bool laserOn, const BorderPoint& from,
              const BorderPoint& to) {
  // The PerPath family moves relatively with the laser on and absolutely with it off.
  const bool relative =
      family == BorderFamily::Relative || (family == BorderFamily::PerPath && laserOn);
  if (relative) {
    const std::int64_t steps = 8;  // fine steps per coarse unit of these models
    // A leg from x 100 to x 105 becomes a relative move of 40 fine steps.
    return SplitLongMove(file, laserOn ? 'D' : 'U', steps * (to.x - from.x),
                         steps * (to.y - from.y), Scramble::No);
  }
  return WriteAbsoluteMove(file, laserOn ? 'D' : 'U', to);
}

BOOL WriteBorderOutline(HANDLE file, const BorderOutline& outline, BorderFamily family) {
  // The start is absolute for every family, which gives relative legs a known origin.
  if (!WriteAbsoluteMove(file, 'U', outline.start)) return FALSE;
  BorderPoint at = outline.start;
  // With no sides, as for an unknown locating value, only the start move and the end command are
  // written.
  for (int i = 0; i < outline.sides; ++i) {
    const BorderPoint& to = outline.ends[static_cast<std::size_t>(i)];
    if (!WriteLeg(file, family, true, at, to)) return FALSE;
    at = to;
  }
  // The four sides close the loop, so this leg leaves from the start corner, with the laser off.
  if (outline.fifthLeg && !WriteLeg(file, family, false, at, outline.ends[4])) return FALSE;
  return WriteCommand(file, kMoveCommandChars, Scramble::No, "OV;");
}

}  // namespace

BOOL WriteJobPosition(const PageContext& page) {
  const std::optional<JobBox> box = ComputeJobBox(page, page.settings.RotaryEnabled() != 0);
  if (!box) return FALSE;
  const std::int32_t locating = page.settings.Locating();
  const std::int32_t model = page.settings.ModelIndex();

  if (!WriteCommand(page.pdev->DataFile, kMoveCommandChars, Scramble::Yes, "POS%d,%d,%d,%d,%d;",
                    box->x, box->y, box->width, box->height, locating)) {
    return FALSE;
  }
  // The header repeats the position and adds the cut start, with the Z tracking value for model
  // 24.
  const BOOL header =
      model == 24 ? WriteCommand(page.pdev->BorderHeaderFile, kMoveCommandChars, Scramble::Yes,
                                 "POS%d,%d,%d,%d,%d;CUT;LQR%d;", box->x, box->y, box->width,
                                 box->height, locating, page.settings.ZTracking())
                  : WriteCommand(page.pdev->BorderHeaderFile, kMoveCommandChars, Scramble::Yes,
                                 "POS%d,%d,%d,%d,%d;CUT;", box->x, box->y, box->width, box->height,
                                 locating);
  if (!header) return FALSE;
  return WriteBorderOutline(page.pdev->BorderFile, BuildBorderOutline(*box, locating),
                            BorderFamilyOf(model));
}

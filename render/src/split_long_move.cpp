#include <algorithm>
#include <limits>

#include "numeric/saturating_truncate.h"
#include "render/relative_move.h"

namespace {

BOOL WriteRelativeMove(HANDLE file, char letter, std::int64_t dx, std::int64_t dy,
                       Scramble scramble) {
  return WriteCommand(file, kMoveCommandChars, scramble, "D%c%d,%d;", letter, static_cast<int>(dx),
                      static_cast<int>(dy));
}

}  // namespace

BOOL SplitLongMove(HANDLE file, char letter, std::int64_t dx, std::int64_t dy, Scramble scramble) {
  // Magnitudes beyond this cannot be negated or summed safely; no page comes near them.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 2;
  if (dx < -kLimit || dx > kLimit || dy < -kLimit || dy > kLimit) return FALSE;
  std::int64_t ax = dx < 0 ? -dx : dx;
  std::int64_t ay = dy < 0 ? -dy : dy;
  const std::int64_t sx = dx < 0 ? -1 : 1;
  const std::int64_t sy = dy < 0 ? -1 : 1;
  // The ratios of the whole move, so that every chunk is parallel to it.
  const double yPerX = ax != 0 ? static_cast<double>(ay) / static_cast<double>(ax) : 0.0;
  const double xPerY = ay != 0 ? static_cast<double>(ax) / static_cast<double>(ay) : 0.0;
  const double full = static_cast<double>(kMaxRelativeSteps);
  while (ax > kMaxRelativeSteps || ay > kMaxRelativeSteps) {
    std::int64_t cx = kMaxRelativeSteps;
    std::int64_t cy = kMaxRelativeSteps;
    if (ax > ay) {
      cy = SaturatingTruncate<std::int64_t>(full * yPerX);
    } else {
      cx = SaturatingTruncate<std::int64_t>(full * xPerY);
    }
    // Rounding losses piled up over moves far longer than any page could tip a chunk past
    // the limit or past what is left; it never does within a page.
    cx = std::min({cx, ax, kMaxRelativeSteps});
    cy = std::min({cy, ay, kMaxRelativeSteps});
    if (!WriteRelativeMove(file, letter, sx * cx, sy * cy, scramble)) return FALSE;
    ax -= cx;
    ay -= cy;
  }
  return WriteRelativeMove(file, letter, sx * ax, sy * ay, scramble);
}

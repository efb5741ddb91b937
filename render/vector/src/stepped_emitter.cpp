#include "emitter_frame.h"

// The head moves relative to where it was sent last, across paths, in fine steps: one device
// pixel is `grid` fine steps up to 1016 dpi (eighths only) and one fine step above. Only the
// first point of the page without the rotary is absolute: the coarse point, then the
// remainder in fine steps. With the rotary the first move starts from the job's lower-left
// corner, where the rotary start put the head.
BOOL EmitStepped(const EmitterFrame& frame, UINT count, const ScaledPoint* points,
                 std::int64_t grid) {
  OemPdev* pdev = frame.pdev;
  const std::int64_t perPixel = frame.highResolution ? 1 : grid;
  const std::int64_t divisor = frame.highResolution ? grid : 1;
  for (UINT i = 0; i < count; ++i) {
    const ScaledPoint p = points[i];
    const char letter = i == 0 ? 'U' : 'D';
    if (frame.rotary || pdev->FirstMove == 0) {
      if (pdev->FirstMove != 0) {
        pdev->FirstMove = 0;
        pdev->HeadX = pdev->Bounds.left;
        pdev->HeadY = pdev->Bounds.top + pdev->Bounds.bottom;  // finalised: bottom is the height
      }
      std::int64_t dx = perPixel * (p.x - pdev->HeadX);
      if (frame.mirror) dx = -dx;
      const std::int64_t dy = perPixel * (p.y - pdev->HeadY);
      std::int64_t my = -dy;
      if (frame.rotary) {
        const std::int64_t magnitude = RotaryScaled(dy < 0 ? -dy : dy, frame.rotaryFactor);
        my = dy > 0 ? -magnitude : magnitude;
      }
      if (!WriteRelativeMove(frame.file, letter, dx, my)) return FALSE;
    } else {
      pdev->FirstMove = 0;
      const std::int64_t cx = p.x / divisor;
      const std::int64_t cy = p.y / divisor;
      if (!WriteAbsoluteMove(frame.file, 'U', frame.mirror ? frame.extents.x - cx : cx,
                             frame.extents.y - cy)) {
        return FALSE;
      }
      const std::int64_t rx = p.x % divisor;
      const std::int64_t ry = p.y % divisor;
      if ((rx != 0 || ry != 0) &&
          !WriteRelativeMove(frame.file, 'U', frame.mirror ? -rx : rx, -ry)) {
        return FALSE;
      }
    }
    SetHead(pdev, p);
  }
  return TRUE;
}

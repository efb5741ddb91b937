#include "emitter_frame.h"

// Each path starts from an absolute point on the coarse grid; above 1016 dpi the head also
// returns to the grid after the path, so the next absolute start is exact.
BOOL EmitPerPath(const EmitterFrame& frame, UINT count, const ScaledPoint* points) {
  OemPdev* pdev = frame.pdev;
  const std::int64_t perPixel = frame.highResolution ? 1 : 8;
  const std::int64_t divisor = frame.highResolution ? 8 : 1;
  const ScaledPoint first = points[0];
  const std::int64_t cx = first.x / divisor;
  const std::int64_t cy = first.y / divisor;
  if (!WriteAbsoluteMove(frame.file, 'U', frame.mirror ? frame.extents.x - cx : cx,
                         frame.extents.y - cy)) {
    return FALSE;
  }
  const std::int64_t rx = first.x % divisor;
  const std::int64_t ry = first.y % divisor;
  if ((rx != 0 || ry != 0) && !WriteRelativeMove(frame.file, 'U', frame.mirror ? -rx : rx, -ry)) {
    return FALSE;
  }
  SetHead(pdev, first);
  for (UINT i = 1; i < count; ++i) {
    const ScaledPoint p = points[i];
    std::int64_t dx = perPixel * (p.x - pdev->HeadX);
    if (frame.mirror) dx = -dx;
    const std::int64_t dy = perPixel * (p.y - pdev->HeadY);
    if (!WriteRelativeMove(frame.file, 'D', dx, -dy)) return FALSE;
    SetHead(pdev, p);
  }
  if (!frame.highResolution) return TRUE;
  const ScaledPoint last = points[count - 1];
  const std::int64_t lx = last.x % 8;
  return WriteRelativeMove(frame.file, 'U', frame.mirror ? lx : -lx, last.y % 8);
}

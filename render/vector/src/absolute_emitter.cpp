/*
 * Writes a path as absolute moves, each point flipped in y and, when mirrored, in x within the
 * page extents, until a write fails.
 */
#include "emitter_frame.h"

BOOL EmitAbsolute(const EmitterFrame& frame, UINT count, const ScaledPoint* points,
                  std::int64_t k) {
  for (UINT i = 0; i < count; ++i) {
    const std::int64_t x = frame.mirror ? frame.extents.x - k * points[i].x : k * points[i].x;
    std::int64_t y = frame.extents.y - k * points[i].y;
    if (frame.rotary) y = RotaryScaled(y, frame.rotaryFactor);
    if (!WriteAbsoluteMove(frame.file, i == 0 ? 'U' : 'D', x, y)) return FALSE;
  }
  return TRUE;
}

// What every emitter needs of the page: its file, frame and factors.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/machine_units.h"
#include "render/page_context.h"

struct ScaledPoint {
  std::int64_t x;
  std::int64_t y;
};

struct EmitterFrame {
  OemPdev* pdev;
  HANDLE file;
  PageExtents extents;  // coarse units of the model
  bool mirror;
  bool rotary;
  double rotaryFactor;  // undoubled; only when rotary
  bool highResolution;  // above 1016 dpi: one device pixel is one fine step
};

// "P%c%d,%d;", scrambled; false also when a value does not fit the command's numbers.
BOOL WriteAbsoluteMove(HANDLE file, char letter, std::int64_t x, std::int64_t y);

// "D%c%d,%d;" through SplitLongMove, scrambled.
BOOL WriteRelativeMove(HANDLE file, char letter, std::int64_t dx, std::int64_t dy);

// Integer y in the machine frame scaled by the rotary factor, truncated toward zero.
std::int64_t RotaryScaled(std::int64_t v, double factor);

void SetHead(OemPdev* pdev, ScaledPoint p);

BOOL EmitAbsolute(const EmitterFrame& frame, UINT count, const ScaledPoint* points, std::int64_t k);
// Quarter and eighth steps: grid is 4 or 8 fine steps per coarse unit.
BOOL EmitStepped(const EmitterFrame& frame, UINT count, const ScaledPoint* points,
                 std::int64_t grid);
BOOL EmitPerPath(const EmitterFrame& frame, UINT count, const ScaledPoint* points);

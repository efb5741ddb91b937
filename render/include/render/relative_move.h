// Relative moves in fine steps: the machine takes at most 15000 steps per axis in one
// command, so a longer move is written as parallel chunks and a remainder.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/command_text.h"

inline constexpr std::int64_t kMaxRelativeSteps = 15000;

// Writes "D%c%d,%d;" ('U' laser off, 'D' laser on) once or more so that no argument exceeds
// kMaxRelativeSteps in magnitude. The chunks keep the ratio of the whole move; the remainder,
// written also when it is (0, 0), takes the rounding losses.
BOOL SplitLongMove(HANDLE file, char letter, std::int64_t dx, std::int64_t dy, Scramble scramble);

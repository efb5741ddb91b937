// The pen layer a drawing belongs to, chosen by the solid colour of its brush.
#pragma once

#include "platform/ddi.h"
#include "platform/types.h"

// 0x0000FF red 1, 0x00FF00 green 2, 0xFF0000 blue 3, 0x00FFFF yellow 4, 0xFF00FF magenta 5,
// 0xFFFF00 cyan 6; every other colour, and no brush at all, is layer 0 (black).
INT LayerFromColor(const BRUSHOBJ* brush);

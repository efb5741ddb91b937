/*
 * Compares the whole colour value, so a near shade such as 0x0000FE falls to layer 0 instead of
 * red.
 */
#include "render/capture/layer_from_color.h"

INT LayerFromColor(const BRUSHOBJ* brush) {
  if (brush == nullptr) return 0;
  switch (brush->iSolidColor) {
    case 0x0000FF:
      return 1;
    case 0x00FF00:
      return 2;
    case 0xFF0000:
      return 3;
    case 0x00FFFF:
      return 4;
    case 0xFF00FF:
      return 5;
    case 0xFFFF00:
      return 6;
    default:
      return 0;
  }
}

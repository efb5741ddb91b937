// The one rule by which every deliverable picks a text's language variant: the whole
// system default language identifier, nothing else (Hong Kong Chinese gets English).
#pragma once

#include "platform/types.h"

constexpr UINT TextVariantOf(LANGID language) {
  switch (language) {
    case 0x0804:  // Chinese (PRC): simplified
      return 0;
    case 0x0404:  // Chinese (Taiwan): traditional
      return 1;
    case 0x0411:  // Japanese
      return 2;
    default:
      return 3;  // English
  }
}

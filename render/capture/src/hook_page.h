// What every drawing hook looks at first: its page and the layer modes.
#pragma once

#include <cstddef>

#include "render/page_context.h"

// The core's object of a surface that carries a page context, or null.
inline const DEVOBJ* PageDevice(const SURFOBJ* surface) {
  const DEVOBJ* devobj = DevObjOf(surface);
  if (devobj == nullptr || devobj->pdevOEM == nullptr) return nullptr;
  return devobj;
}

// A drawing the page could not keep for lack of memory: the page makes no job, and the hook
// answers the core with FALSE.
inline BOOL LoseDrawing(OemPdev* pdev) {
  pdev->OutOfMemory = 1;
  return FALSE;
}

// Bitmaps, text and fills are governed by layer 0 alone: drawn in AUTO, RAST and GRADE mode.
inline bool KeepsRasterObjects(const PageContext& page) {
  return page.settings.Layer(0).ModeValue() < 3;
}

// Strokes of a layer are cut in AUTO and VECT mode and vanish otherwise.
inline bool KeepsStrokes(const PageContext& page, INT layer) {
  const std::int32_t mode = page.settings.Layer(static_cast<std::size_t>(layer)).ModeValue();
  return mode == 0 || mode == 3;
}

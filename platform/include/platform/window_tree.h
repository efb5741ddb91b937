// The window tree as a front end draws it: one walk over a window and its descendants
// gives each window's class, id, style, text, place in dialog units and its class's own
// state, so a display can show the same windows that tests drive by messages.
// Supported: LqWalkWindows over one top-level window (or, with null, every top-level
// window of the process in creation order), parents before their children, children in
// their dialog's order (the tab and z order).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

struct LqWindowState {
  HWND window;
  HWND parent;
  int depth;  // 0 for the window the walk starts at
  std::u16string windowClass;
  int id;
  DWORD style;
  DWORD exStyle;
  std::u16string text;
  RECT rect;  // dialog units; a control's in its parent's client area
  bool enabled;
  bool visible;  // its own WS_VISIBLE; a hidden parent hides it as well
  bool focused;
  // The class's own state by name: "checked" = "1", "items" = "a\nb", "selection" = "0"...
  std::vector<std::pair<std::string, std::u16string>> state;
};

LQ_PLATFORM_API void LqWalkWindows(HWND root,
                                   const std::function<void(const LqWindowState&)>& visit);

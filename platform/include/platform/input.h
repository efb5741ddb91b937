// A person's input for tests (and the display's relay): the messages a mouse click, a key
// press or typing produce, posted to the queue of the window's thread one at a time, each
// handled before the next is posted and before the call returns. From the window's own
// thread the calls pump its queue themselves (through the dialog manager); from another
// thread they wait, at most ten seconds, for the window's thread to handle them (its
// modal loop, say).
// Supported:
// - LqClickAt: a left click at a point of a window's client area (pixels): the topmost
//   visible window under the point takes it (group boxes let it through), in its own
//   client coordinates, as WM_LBUTTONDOWN then WM_LBUTTONUP. A click on a disabled window,
//   or one inside a disabled window, is lost (FALSE). LqClick clicks a window's centre
//   through its top-level window, so a window lying over it takes the click instead.
// - LqMoveMouse: WM_MOUSEMOVE at a point of a window, to whichever window lies there; the
//   window the mouse was over before gets WM_MOUSELEAVE.
// - LqPressKey: WM_KEYDOWN then WM_KEYUP of a virtual key (keys.h) to the focus of the
//   window's thread (the window itself when nothing has the focus); the modifiers are
//   held down around it. LqTypeText: each character as WM_KEYDOWN, WM_CHAR, WM_KEYUP.
// - LqChooseSystemMenuItem: WM_SYSCOMMAND with the id of an enabled entry of the window's
//   system menu (menu.h); FALSE when the menu has none. LqCloseWindow: the caption's close
//   button, which is the system menu's SC_CLOSE.
// All return FALSE when the window is gone or the input was not handled in time.
#pragma once

#include <string_view>

#include "platform/types.h"
#include "platform/window.h"

inline constexpr UINT LQ_SHIFT = 0x1;
inline constexpr UINT LQ_CONTROL = 0x2;

LQ_PLATFORM_API BOOL LqClickAt(HWND window, POINT point);
LQ_PLATFORM_API BOOL LqClick(HWND window);
LQ_PLATFORM_API BOOL LqMoveMouse(HWND window, POINT point);
LQ_PLATFORM_API BOOL LqPressKey(HWND window, UINT virtualKey, UINT modifiers = 0);
LQ_PLATFORM_API BOOL LqTypeText(HWND window, std::u16string_view text);
LQ_PLATFORM_API BOOL LqChooseSystemMenuItem(HWND window, UINT id);
LQ_PLATFORM_API BOOL LqCloseWindow(HWND window);

// Statics ("Static"): labels keeping a text, and pictures (SS_ICON, SS_BITMAP) keeping an
// image handle (image.h).
// Supported: WM_SETTEXT/WM_GETTEXT; STM_SETICON, STM_GETICON, STM_SETIMAGE and
// STM_GETIMAGE with IMAGE_ICON and IMAGE_BITMAP (the old handle is returned); a click
// with SS_NOTIFY sends STN_CLICKED. Statics take no focus.
#pragma once

#include "platform/dialog.h"

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;

inline constexpr WORD STN_CLICKED = 0;

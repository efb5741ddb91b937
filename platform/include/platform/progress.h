// Progress bars ("msctls_progress32"): a range and a position kept inside it.
// Supported: PBM_SETRANGE, PBM_SETRANGE32, PBM_GETRANGE (wParam TRUE: the low end),
// PBM_SETPOS, PBM_DELTAPOS, PBM_SETSTEP, PBM_STEPIT, PBM_GETPOS. The range starts 0..100,
// the step at 10.
#pragma once

#include "platform/window.h"

inline constexpr char16_t PROGRESS_CLASSW[] = u"msctls_progress32";

inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

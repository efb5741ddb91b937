// Up-down controls ("msctls_updown32"): a position inside a range, shown in a buddy window.
// The range starts as on the target at 100 (lower) to 0 (upper); the up arrow moves toward
// the upper end whichever way round the range is.
// Supported: UDM_SETRANGE, UDM_GETRANGE, UDM_SETRANGE32, UDM_GETRANGE32, UDM_SETPOS,
// UDM_GETPOS (with UDS_SETBUDDYINT the buddy's text is read back first; HIWORD non-zero
// when it is no number in range), UDM_SETPOS32, UDM_GETPOS32, UDM_SETBUDDY, UDM_GETBUDDY.
// UDS_AUTOBUDDY takes the control before it in the dialog as its buddy; UDS_ALIGNRIGHT
// and UDS_ALIGNLEFT place it inside the buddy's right or left edge and narrow the buddy by
// its width. UDS_SETBUDDYINT shows the position in the buddy (with thousands separators
// unless UDS_NOTHOUSANDS), UDS_WRAP wraps at the ends.
// A click on the upper half (the left half with UDS_HORZ) steps up, on the lower half down:
// UDN_DELTAPOS first (a non-zero answer cancels the step), then the new position, the
// buddy's text and WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the
// position to the parent; on releasing the button WM_VSCROLL with SB_ENDSCROLL.
#pragma once

#include "platform/dialog.h"

inline constexpr char16_t UPDOWN_CLASSW[] = u"msctls_updown32";

inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;

inline constexpr UINT UDN_FIRST = 0u - 721u;
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_ENDSCROLL = 8;

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

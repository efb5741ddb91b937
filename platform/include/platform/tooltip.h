// Tooltips ("tooltips_class32"): tools (a window, or a rectangle of one) with a text or a
// text asked for when the tip shows. The tip shows at once, without the target's delay.
// Supported: TTM_ADDTOOLW (TTF_IDISHWND: uId is the tool window; TTF_SUBCLASS: the tip
// watches the tool window's mouse messages itself), TTM_DELTOOLW, TTM_NEWTOOLRECTW,
// TTM_UPDATETIPTEXTW, TTM_GETTEXTW, TTM_GETTOOLCOUNT, TTM_ACTIVATE, TTM_SETMAXTIPWIDTH,
// TTM_GETMAXTIPWIDTH, TTM_RELAYEVENT, TTM_POP. A mouse move (relayed, or watched) over a
// tool shows its tip: for a text of LPSTR_TEXTCALLBACKW the tool's hwnd is sent WM_NOTIFY
// with TTN_GETDISPINFOW (TTN_NEEDTEXTW) and the text it points at (or its szText) is shown;
// an empty text shows nothing. TTN_SHOW when a tip shows, TTN_POP when it goes (on leaving
// the tool, the mouse leaving a watched window, a click, or TTM_POP). The tip's window text is the
// text shown.
#pragma once

#include "platform/dialog.h"

inline constexpr char16_t TOOLTIPS_CLASSW[] = u"tooltips_class32";

inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT TTF_TRANSPARENT = 0x0100;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
inline constexpr UINT TTM_DELTOOLW = WM_USER + 51;
inline constexpr UINT TTM_NEWTOOLRECTW = WM_USER + 52;
inline constexpr UINT TTM_GETTEXTW = WM_USER + 56;
inline constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;

inline constexpr UINT TTN_FIRST = 0u - 520u;
inline constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
inline constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
inline constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
inline constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;
inline constexpr UINT TTN_SHOW = TTN_FIRST - 1;
inline constexpr UINT TTN_POP = TTN_FIRST - 2;

inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<std::intptr_t>(-1));
inline LPSTR const LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};
using LPTOOLINFOW = TOOLINFOW*;

struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using LPNMTTDISPINFOW = NMTTDISPINFOW*;

struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using LPNMTTDISPINFOA = NMTTDISPINFOA*;

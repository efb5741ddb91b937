// List boxes ("ListBox"), single selection: entries with item data, kept in order or
// sorted (LBS_SORT, without regard to case), shown a row of 13 pixels each from the top
// entry on.
// Supported: LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
// LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL (-1 clears; returns LB_ERR then, as for an index
// out of range), LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA, LB_FINDSTRING,
// LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETTOPINDEX, LB_SETTOPINDEX, LB_GETITEMHEIGHT,
// LB_GETITEMRECT, LB_DIR, and DlgDirListW (below). A click on an entry, or the Up, Down,
// Home and End keys, select it; with LBS_NOTIFY a change of selection by the user sends
// LBN_SELCHANGE, a double click LBN_DBLCLK, the focus LBN_SETFOCUS and LBN_KILLFOCUS.
// Selections made by the program send nothing.
// LB_DIR and DlgDirListW: the files matching a pattern ("X:\folder\" alone means every
// file in it). A hidden file is listed only with DDL_HIDDEN, a system file only with
// DDL_SYSTEM, a read-only one only with DDL_READONLY; other files always; folders, as
// "[name]", with DDL_DIRECTORY; with DDL_EXCLUSIVE only the files having one of the
// attributes asked for. DlgDirListW empties the list first, takes no path display
// (staticId 0; any other id is set to the folder) and leaves the current directory alone;
// DDL_DRIVES is not supported (FALSE, ERROR_INVALID_PARAMETER).
#pragma once

#include "platform/dialog.h"

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_DIR = 0x018D;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;

inline constexpr LRESULT LB_ERR = -1;

inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

inline constexpr UINT DDL_READWRITE = 0x0000;
inline constexpr UINT DDL_READONLY = 0x0001;
inline constexpr UINT DDL_HIDDEN = 0x0002;
inline constexpr UINT DDL_SYSTEM = 0x0004;
inline constexpr UINT DDL_DIRECTORY = 0x0010;
inline constexpr UINT DDL_ARCHIVE = 0x0020;
inline constexpr UINT DDL_DRIVES = 0x4000;
inline constexpr UINT DDL_EXCLUSIVE = 0x8000;

LQ_PLATFORM_API int DlgDirListW(HWND dialog, LPWSTR pathSpec, int listId, int staticPathId,
                                UINT fileType);

// Combo boxes ("ComboBox"): a list of entries with item data under a field. CBS_DROPDOWN
// has an edit field (a child "Edit", id 1001, that takes the typing and the focus);
// CBS_DROPDOWNLIST shows the selected entry; CBS_SORT keeps the list sorted without
// regard to case. The template's height is the height of the open list; closed, the box
// is 12 dialog units high and its list opens below the field, 13 pixels a row.
// Supported: CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
// CB_GETCURSEL, CB_SETCURSEL (the field shows the entry; -1 or an index out of range
// clears the selection and returns CB_ERR), CB_GETLBTEXT, CB_GETLBTEXTLEN,
// CB_GETITEMDATA, CB_SETITEMDATA, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING,
// CB_SHOWDROPDOWN, CB_GETDROPPEDSTATE, CB_LIMITTEXT, CB_GETEDITSEL, CB_SETEDITSEL;
// WM_SETTEXT/WM_GETTEXT reach the field. The program's changes send nothing.
// A person: a click on a drop-down list, or on a drop-down's arrow (its right 10 units),
// opens the list (CBN_DROPDOWN) or closes it (CBN_CLOSEUP); a click on an entry of the open
// list selects it: CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP. Down and Up select the next
// and previous entry (CBN_SELCHANGE), F4 opens and closes the list. Typing in the field
// sends CBN_EDITUPDATE and CBN_EDITCHANGE; the focus comes and goes with CBN_SETFOCUS and
// CBN_KILLFOCUS.
#pragma once

#include "platform/dialog.h"

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

inline constexpr LRESULT CB_ERR = -1;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// The id of a drop-down's edit field.
inline constexpr int kComboEditId = 1001;

// Window, dialog and control styles, and the table of their names that dialog files use.
// Styles whose value is 0 (WS_OVERLAPPED, BS_PUSHBUTTON, SS_LEFT, ES_LEFT, LVS_ICON) are
// what a control has without any flag, so dialog files leave them out. Extended styles
// (WS_EX_) go into a window's extended style.
#pragma once

#include <string_view>

#include "platform/types.h"

// The general window styles all lie in the high 16 bits, from 0x00010000 up. That leaves the low
// 16 bits to the dialog and control class styles below, so one DWORD can carry both: WS_CHILD |
// BS_AUTOCHECKBOX is 0x40000003.
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
// Two bits, equal to WS_BORDER | WS_DLGFRAME. A test for a caption has to compare (style &
// WS_CAPTION) == WS_CAPTION, because a window with only WS_BORDER also gives a nonzero result.
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
inline constexpr DWORD WS_GROUP = 0x00020000u;
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
// This and the next value reuse the bits of WS_GROUP and WS_TABSTOP, so a style number alone does
// not say which is meant. 0x00020000 starts a group on a control and gives a minimize box on a
// top-level window.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;  // top-level windows
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;  // top-level windows

// Dialog styles sit in the same low 16 bits as the control classes' styles, so they mean this only
// on a dialog: 0x0040 is DS_SETFONT there, but BS_ICON on a button and ES_AUTOVSCROLL on an edit.
inline constexpr DWORD DS_3DLOOK = 0x0004u;
inline constexpr DWORD DS_FIXEDSYS = 0x0008u;
inline constexpr DWORD DS_SETFONT = 0x0040u;
inline constexpr DWORD DS_MODALFRAME = 0x0080u;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200u;
inline constexpr DWORD DS_CONTROL = 0x0400u;
inline constexpr DWORD DS_CENTER = 0x0800u;

// Extended styles are numbered independently of the ordinary ones and must stay in a DWORD of
// their own. Merged into the ordinary style, WS_EX_CONTROLPARENT (0x00010000) would read as
// WS_TABSTOP and WS_EX_APPWINDOW as WS_THICKFRAME.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400u;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000u;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000u;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;

// Buttons: the low four bits are the kind.
inline constexpr DWORD BS_PUSHBUTTON = 0x0u;
// The kinds up to BS_AUTORADIOBUTTON are numbers, not flags to combine: BS_DEFPUSHBUTTON |
// BS_CHECKBOX would be 0x3, which is BS_AUTOCHECKBOX.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1u;
inline constexpr DWORD BS_CHECKBOX = 0x2u;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3u;
inline constexpr DWORD BS_RADIOBUTTON = 0x4u;
inline constexpr DWORD BS_3STATE = 0x5u;
inline constexpr DWORD BS_AUTO3STATE = 0x6u;
inline constexpr DWORD BS_GROUPBOX = 0x7u;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9u;
// Mask the style with this before comparing the kind. For example, 0x50010009 & 0xF is 0x9, an
// auto radio button, whereas testing the bit of BS_DEFPUSHBUTTON alone would match it too.
inline constexpr DWORD BS_TYPEMASK = 0xFu;
inline constexpr DWORD BS_LEFTTEXT = 0x20u;
inline constexpr DWORD BS_ICON = 0x40u;
inline constexpr DWORD BS_BITMAP = 0x80u;
inline constexpr DWORD BS_LEFT = 0x100u;
inline constexpr DWORD BS_RIGHT = 0x200u;
// Both alignment bits together, BS_LEFT | BS_RIGHT, so the alignment has to be read as a two-bit
// field: testing only BS_LEFT is also true for a centred button.
inline constexpr DWORD BS_CENTER = 0x300u;
inline constexpr DWORD BS_PUSHLIKE = 0x1000u;
inline constexpr DWORD BS_MULTILINE = 0x2000u;
inline constexpr DWORD BS_NOTIFY = 0x4000u;
inline constexpr DWORD BS_FLAT = 0x8000u;

// Statics: the low five bits are the kind.
inline constexpr DWORD SS_LEFT = 0x0u;
inline constexpr DWORD SS_CENTER = 0x1u;
inline constexpr DWORD SS_RIGHT = 0x2u;
inline constexpr DWORD SS_ICON = 0x3u;
inline constexpr DWORD SS_BLACKRECT = 0x4u;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0xCu;
inline constexpr DWORD SS_BITMAP = 0xEu;
// The one kind here that needs the fifth bit. With the four-bit mask of the buttons it would come
// out as 0, which is SS_LEFT.
inline constexpr DWORD SS_ETCHEDHORZ = 0x10u;
inline constexpr DWORD SS_TYPEMASK = 0x1Fu;
inline constexpr DWORD SS_NOPREFIX = 0x80u;
inline constexpr DWORD SS_NOTIFY = 0x100u;
inline constexpr DWORD SS_CENTERIMAGE = 0x200u;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x800u;
inline constexpr DWORD SS_SUNKEN = 0x1000u;

inline constexpr DWORD ES_LEFT = 0x0u;
// Alignment takes the low two bits, with 0 meaning left. The edit styles from ES_MULTILINE on are
// single bits that can be tested one by one.
inline constexpr DWORD ES_CENTER = 0x1u;
inline constexpr DWORD ES_RIGHT = 0x2u;
inline constexpr DWORD ES_MULTILINE = 0x4u;
inline constexpr DWORD ES_UPPERCASE = 0x8u;
inline constexpr DWORD ES_LOWERCASE = 0x10u;
inline constexpr DWORD ES_PASSWORD = 0x20u;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40u;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80u;
inline constexpr DWORD ES_NOHIDESEL = 0x100u;
inline constexpr DWORD ES_READONLY = 0x800u;
inline constexpr DWORD ES_WANTRETURN = 0x1000u;
inline constexpr DWORD ES_NUMBER = 0x2000u;

// Combo boxes: the low two bits are the kind.
inline constexpr DWORD CBS_SIMPLE = 0x1u;
inline constexpr DWORD CBS_DROPDOWN = 0x2u;
// Contains the bits of both other kinds, so compare (style & 0x3) as a whole. A plain test for
// CBS_DROPDOWN also matches a drop-down list.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3u;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x40u;
inline constexpr DWORD CBS_SORT = 0x100u;
inline constexpr DWORD CBS_HASSTRINGS = 0x200u;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400u;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x800u;

// List boxes have no kind field: each of these values is a bit of its own.
inline constexpr DWORD LBS_NOTIFY = 0x1u;
inline constexpr DWORD LBS_SORT = 0x2u;
inline constexpr DWORD LBS_NOREDRAW = 0x4u;
inline constexpr DWORD LBS_MULTIPLESEL = 0x8u;
inline constexpr DWORD LBS_HASSTRINGS = 0x40u;
inline constexpr DWORD LBS_USETABSTOPS = 0x80u;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100u;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x400u;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x800u;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000u;
inline constexpr DWORD LBS_NOSEL = 0x4000u;

// List views: the low two bits are the view.
inline constexpr DWORD LVS_ICON = 0x0u;
inline constexpr DWORD LVS_REPORT = 0x1u;
inline constexpr DWORD LVS_SMALLICON = 0x2u;
inline constexpr DWORD LVS_LIST = 0x3u;
// A result of 0 after masking is the icon view. LVS_LIST holds the bits of both LVS_REPORT and
// LVS_SMALLICON, so only a comparison of the masked value tells the views apart.
inline constexpr DWORD LVS_TYPEMASK = 0x3u;
inline constexpr DWORD LVS_SINGLESEL = 0x4u;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x8u;
inline constexpr DWORD LVS_SORTASCENDING = 0x10u;
inline constexpr DWORD LVS_EDITLABELS = 0x200u;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000u;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000u;

// Up-down styles are single bits, so they can be combined and tested separately.
inline constexpr DWORD UDS_WRAP = 0x1u;
inline constexpr DWORD UDS_SETBUDDYINT = 0x2u;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x4u;
inline constexpr DWORD UDS_ALIGNLEFT = 0x8u;
inline constexpr DWORD UDS_AUTOBUDDY = 0x10u;
inline constexpr DWORD UDS_ARROWKEYS = 0x20u;
inline constexpr DWORD UDS_HORZ = 0x40u;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x80u;
inline constexpr DWORD UDS_HOTTRACK = 0x100u;

inline constexpr DWORD PBS_SMOOTH = 0x1u;
inline constexpr DWORD PBS_VERTICAL = 0x4u;

inline constexpr DWORD TTS_ALWAYSTIP = 0x1u;
inline constexpr DWORD TTS_NOPREFIX = 0x2u;

// One row of the table below. The name views a string literal, so a row owns nothing and its text
// lasts as long as the program.
struct LqStyleFlag {
  std::string_view name;
  DWORD value;
  // Decides which of the two style words takes the value, which the number cannot show: 0x20 is
  // both WS_EX_TRANSPARENT and BS_LEFTTEXT.
  bool extended;  // WS_EX_: the extended style
};

// Stringizing the argument takes the name and the value from one token, so they cannot drift
// apart. A new constant above is not found by name until it gets a row here as well. Both macros
// are undefined after the table to keep them out of including files.
#define LQ_STYLE(flag) \
  LqStyleFlag {        \
#flag, flag, false \
  }
// For WS_EX_ flags only; listing one with LQ_STYLE would compile but mark its value as an ordinary
// style.
#define LQ_EX_STYLE(flag) \
  LqStyleFlag {           \
#flag, flag, true     \
  }
// Every flag a dialog file may name. Flags of different classes share values; the class
// of the control says which one is meant.
inline constexpr LqStyleFlag kLqStyleFlags[] = {
    LQ_STYLE(WS_POPUP),
    LQ_STYLE(WS_CHILD),
    LQ_STYLE(WS_MINIMIZE),
    LQ_STYLE(WS_VISIBLE),
    LQ_STYLE(WS_DISABLED),
    LQ_STYLE(WS_CLIPSIBLINGS),
    LQ_STYLE(WS_CLIPCHILDREN),
    LQ_STYLE(WS_CAPTION),
    LQ_STYLE(WS_BORDER),
    LQ_STYLE(WS_DLGFRAME),
    LQ_STYLE(WS_VSCROLL),
    LQ_STYLE(WS_HSCROLL),
    LQ_STYLE(WS_SYSMENU),
    LQ_STYLE(WS_THICKFRAME),
    LQ_STYLE(WS_GROUP),
    LQ_STYLE(WS_TABSTOP),
    LQ_STYLE(WS_MINIMIZEBOX),
    LQ_STYLE(WS_MAXIMIZEBOX),
    LQ_STYLE(DS_3DLOOK),
    LQ_STYLE(DS_FIXEDSYS),
    LQ_STYLE(DS_SETFONT),
    LQ_STYLE(DS_MODALFRAME),
    LQ_STYLE(DS_SETFOREGROUND),
    LQ_STYLE(DS_CONTROL),
    LQ_STYLE(DS_CENTER),
    LQ_EX_STYLE(WS_EX_DLGMODALFRAME),
    LQ_EX_STYLE(WS_EX_TOPMOST),
    LQ_EX_STYLE(WS_EX_TRANSPARENT),
    LQ_EX_STYLE(WS_EX_TOOLWINDOW),
    LQ_EX_STYLE(WS_EX_WINDOWEDGE),
    LQ_EX_STYLE(WS_EX_CLIENTEDGE),
    LQ_EX_STYLE(WS_EX_CONTEXTHELP),
    LQ_EX_STYLE(WS_EX_RIGHT),
    LQ_EX_STYLE(WS_EX_CONTROLPARENT),
    LQ_EX_STYLE(WS_EX_STATICEDGE),
    LQ_EX_STYLE(WS_EX_APPWINDOW),
    LQ_STYLE(BS_DEFPUSHBUTTON),
    LQ_STYLE(BS_CHECKBOX),
    LQ_STYLE(BS_AUTOCHECKBOX),
    LQ_STYLE(BS_RADIOBUTTON),
    LQ_STYLE(BS_3STATE),
    LQ_STYLE(BS_AUTO3STATE),
    LQ_STYLE(BS_GROUPBOX),
    LQ_STYLE(BS_AUTORADIOBUTTON),
    LQ_STYLE(BS_LEFTTEXT),
    LQ_STYLE(BS_ICON),
    LQ_STYLE(BS_BITMAP),
    LQ_STYLE(BS_LEFT),
    LQ_STYLE(BS_RIGHT),
    LQ_STYLE(BS_CENTER),
    LQ_STYLE(BS_PUSHLIKE),
    LQ_STYLE(BS_MULTILINE),
    LQ_STYLE(BS_NOTIFY),
    LQ_STYLE(BS_FLAT),
    LQ_STYLE(SS_CENTER),
    LQ_STYLE(SS_RIGHT),
    LQ_STYLE(SS_ICON),
    LQ_STYLE(SS_BLACKRECT),
    LQ_STYLE(SS_LEFTNOWORDWRAP),
    LQ_STYLE(SS_BITMAP),
    LQ_STYLE(SS_ETCHEDHORZ),
    LQ_STYLE(SS_NOPREFIX),
    LQ_STYLE(SS_NOTIFY),
    LQ_STYLE(SS_CENTERIMAGE),
    LQ_STYLE(SS_REALSIZEIMAGE),
    LQ_STYLE(SS_SUNKEN),
    LQ_STYLE(ES_CENTER),
    LQ_STYLE(ES_RIGHT),
    LQ_STYLE(ES_MULTILINE),
    LQ_STYLE(ES_UPPERCASE),
    LQ_STYLE(ES_LOWERCASE),
    LQ_STYLE(ES_PASSWORD),
    LQ_STYLE(ES_AUTOVSCROLL),
    LQ_STYLE(ES_AUTOHSCROLL),
    LQ_STYLE(ES_NOHIDESEL),
    LQ_STYLE(ES_READONLY),
    LQ_STYLE(ES_WANTRETURN),
    LQ_STYLE(ES_NUMBER),
    LQ_STYLE(CBS_SIMPLE),
    LQ_STYLE(CBS_DROPDOWN),
    LQ_STYLE(CBS_DROPDOWNLIST),
    LQ_STYLE(CBS_AUTOHSCROLL),
    LQ_STYLE(CBS_SORT),
    LQ_STYLE(CBS_HASSTRINGS),
    LQ_STYLE(CBS_NOINTEGRALHEIGHT),
    LQ_STYLE(CBS_DISABLENOSCROLL),
    LQ_STYLE(LBS_NOTIFY),
    LQ_STYLE(LBS_SORT),
    LQ_STYLE(LBS_NOREDRAW),
    LQ_STYLE(LBS_MULTIPLESEL),
    LQ_STYLE(LBS_HASSTRINGS),
    LQ_STYLE(LBS_USETABSTOPS),
    LQ_STYLE(LBS_NOINTEGRALHEIGHT),
    LQ_STYLE(LBS_WANTKEYBOARDINPUT),
    LQ_STYLE(LBS_EXTENDEDSEL),
    LQ_STYLE(LBS_DISABLENOSCROLL),
    LQ_STYLE(LBS_NOSEL),
    LQ_STYLE(LVS_REPORT),
    LQ_STYLE(LVS_SMALLICON),
    LQ_STYLE(LVS_LIST),
    LQ_STYLE(LVS_SINGLESEL),
    LQ_STYLE(LVS_SHOWSELALWAYS),
    LQ_STYLE(LVS_SORTASCENDING),
    LQ_STYLE(LVS_EDITLABELS),
    LQ_STYLE(LVS_NOCOLUMNHEADER),
    LQ_STYLE(LVS_NOSORTHEADER),
    LQ_STYLE(UDS_WRAP),
    LQ_STYLE(UDS_SETBUDDYINT),
    LQ_STYLE(UDS_ALIGNRIGHT),
    LQ_STYLE(UDS_ALIGNLEFT),
    LQ_STYLE(UDS_AUTOBUDDY),
    LQ_STYLE(UDS_ARROWKEYS),
    LQ_STYLE(UDS_HORZ),
    LQ_STYLE(UDS_NOTHOUSANDS),
    LQ_STYLE(UDS_HOTTRACK),
    LQ_STYLE(PBS_SMOOTH),
    LQ_STYLE(PBS_VERTICAL),
    LQ_STYLE(TTS_ALWAYSTIP),
    LQ_STYLE(TTS_NOPREFIX),
};
#undef LQ_STYLE
#undef LQ_EX_STYLE

// The flag of that name, or null.
constexpr const LqStyleFlag* LqFindStyleFlag(std::string_view name) {
  // A linear search for an exact, case-sensitive match: "WS_CHILD" finds 0x40000000, "ws_child"
  // finds nothing. The loop variable must stay a reference, since the address returned is that of
  // the table's row; the address of a copy would dangle.
  for (const LqStyleFlag& flag : kLqStyleFlags) {
    if (flag.name == name) return &flag;
  }
  // Reached by misspelled and empty names, and also by the zero-valued styles and the type masks,
  // which have no row: "BS_PUSHBUTTON" gives null although the constant exists. Callers must check
  // before dereferencing.
  return nullptr;
}

// Buttons ("Button"): push buttons, check boxes, radio buttons and group boxes, by the
// kind in the low four bits of the style (window_styles.h).
// Supported: BM_GETCHECK, BM_SETCHECK (push buttons and group boxes keep no check),
// BM_GETSTATE (check state, BST_PUSHED while the mouse or space bar holds it, BST_FOCUS),
// BM_SETSTATE, BM_SETSTYLE, BM_CLICK, BM_SETIMAGE/BM_GETIMAGE. A click (mouse down and up
// inside, or the space bar down and up) gives the button the focus, turns an automatic
// check box (0 -> 1 -> 0; three states 0 -> 1 -> 2 -> 0) or checks an automatic radio
// button and clears the other automatic radio buttons of its group, then sends
// BN_CLICKED to the parent. Group boxes take no clicks and no focus. With BS_NOTIFY the
// button also reports BN_SETFOCUS and BN_KILLFOCUS.
// CheckDlgButton, IsDlgButtonChecked, CheckRadioButton (clears every button with an id
// between first and last, checks the one given; sends nothing).
#pragma once

#include "platform/dialog.h"

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;

inline constexpr LRESULT BST_UNCHECKED = 0x0;
inline constexpr LRESULT BST_CHECKED = 0x1;
inline constexpr LRESULT BST_INDETERMINATE = 0x2;
inline constexpr LRESULT BST_PUSHED = 0x4;
inline constexpr LRESULT BST_FOCUS = 0x8;

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

LQ_PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
LQ_PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
LQ_PLATFORM_API BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

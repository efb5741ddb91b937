// A window's system menu: the menu of its caption, whose entries a person chooses to send
// the window WM_SYSCOMMAND with the entry's id (input.h: LqChooseSystemMenuItem, and
// LqCloseWindow for the caption's close button, which works only while SC_CLOSE is there).
// Supported: GetSystemMenu (a window with WS_SYSMENU; its own copy of the standard
// entries Restore, Move, Size, Minimize, Maximize, a separator and Close, made at the first
// call; bRevert TRUE goes back to the standard menu and returns null), AppendMenuW
// (MF_STRING, MF_SEPARATOR, with MF_GRAYED or MF_DISABLED), DeleteMenu and RemoveMenu
// (MF_BYCOMMAND or MF_BYPOSITION), EnableMenuItem, GetMenuItemCount, GetMenuItemID,
// GetMenuStringW, DrawMenuBar. Other menus do not exist here.
#pragma once

#include "platform/dialog.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

LQ_PLATFORM_API HMENU GetSystemMenu(HWND window, BOOL revert);
LQ_PLATFORM_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
LQ_PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
LQ_PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
LQ_PLATFORM_API BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);
LQ_PLATFORM_API int GetMenuItemCount(HMENU menu);
LQ_PLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
LQ_PLATFORM_API int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int capacity, UINT flags);
LQ_PLATFORM_API BOOL DrawMenuBar(HWND window);

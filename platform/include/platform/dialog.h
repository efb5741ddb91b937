// The headless window manager's dialogs, on top of the message windows of window.h. A
// dialog is built from a template of the module's resources or from one given as data;
// each control is a window of its own with an id, a class, a text, a style and the state
// its class keeps (one header per class: button.h, static_control.h, edit.h, progress.h,
// combobox.h, listbox.h, updown.h, tooltip.h, listview.h), reached by messages as a
// person's clicks and keys reach it (input.h).
// Supported:
// - CreateDialogIndirectParamW, CreateDialogParamW (modeless; a MAKEINTRESOURCEW id of the
//   module's dialogs, resource.h; a template the module lacks gives null and the lookup's
//   last error): controls are made in template order (a class this layer lacks keeps a
//   text only), WM_INITDIALOG gets the first tab stop and the creation parameter; TRUE
//   gives that control the focus; then the dialog is shown if its style has WS_VISIBLE.
// - DialogBoxIndirectParamW, DialogBoxParamW (modal): the owner is disabled, the dialog is
//   shown and a modal loop runs on the calling thread (with the dialog manager, below)
//   until EndDialog; the result is EndDialog's. A WM_QUIT ends the loop, is posted again
//   for the caller's loop, and the result is 0. The dialog is destroyed before the call
//   returns and the owner enabled again. EndDialog on a modeless dialog destroys it.
// - IsDialogMessageW, the dialog manager: Tab and Shift+Tab move the focus along the tab
//   stops (an edit control's text is selected), the arrow keys along a group, Enter sends
//   the default button's command (IDOK when there is none), Esc sends IDCANCEL; a control
//   that answers WM_GETDLGCODE with DLGC_WANTALLKEYS keeps its keys. Everything else goes
//   to the window it is addressed to.
// - A dialog's default handling when its procedure returns FALSE: WM_CLOSE sends
//   IDCANCEL, WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, SC_MINIMIZE and SC_RESTORE minimize
//   and restore; DM_GETDEFID and DM_SETDEFID; WM_NEXTDLGCTL. A message's result is the
//   procedure's DWLP_MSGRESULT, except for WM_INITDIALOG and WM_QUERYDRAGICON.
// - Focus and enabling: SetFocus, GetFocus (per thread; WM_KILLFOCUS and WM_SETFOCUS),
//   EnableWindow (WM_ENABLE; a disabled window that had the focus loses it),
//   IsWindowEnabled, GetNextDlgTabItem, GetNextDlgGroupItem (WS_GROUP starts a group).
// - GetDlgItem, GetDlgCtrlID, GetParent, SetDlgItemTextW, GetDlgItemTextW,
//   SetDlgItemInt, GetDlgItemInt, SetWindowTextW, GetWindowTextW, GetWindowTextLengthW,
//   SendDlgItemMessageW, GetClassNameW, IsWindowVisible, ShowWindow (SW_HIDE, SW_SHOW,
//   SW_SHOWNORMAL, SW_RESTORE, SW_MINIMIZE), IsIconic, GetWindowLongW with GWL_STYLE and
//   GWL_EXSTYLE, SetWindowLongW with GWL_STYLE, SetForegroundWindow, GetForegroundWindow,
//   GetClientRect and GetWindowRect (pixels), MapDialogRect, CreateWindowExW (child
//   windows and popups of the classes here, sizes in pixels), DefWindowProcW.
// Pixels are dialog units measured with one font: 6 × 13 pixels per 4 × 8 units.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"
#include "platform/window.h"
#include "platform/window_styles.h"

using INT_PTR = LONG_PTR;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
using HMENU = struct HMENU__*;

inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr UINT_PTR SC_SIZE = 0xF000;
inline constexpr UINT_PTR SC_MOVE = 0xF010;
inline constexpr UINT_PTR SC_MINIMIZE = 0xF020;
inline constexpr UINT_PTR SC_MAXIMIZE = 0xF030;
inline constexpr UINT_PTR SC_CLOSE = 0xF060;
inline constexpr UINT_PTR SC_RESTORE = 0xF120;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_STYLE = -16;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// One control of a template; position and size in dialog units.
struct LqDialogItem {
  int id;
  LPCWSTR windowClass;
  LPCWSTR text;
  DWORD style;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  DWORD exStyle = 0;
};

struct LqDialogTemplate {
  DWORD style;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  LPCWSTR caption;
  WORD pointSize;  // with DS_SETFONT
  LPCWSTR typeface;
  const LqDialogItem* items;
  SIZE_T itemCount;
  DWORD exStyle = 0;
};

LQ_PLATFORM_API HWND CreateDialogIndirectParamW(HINSTANCE module, const LqDialogTemplate* dialog,
                                                HWND parent, DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent,
                                        DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const LqDialogTemplate* dialog,
                                                HWND parent, DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND parent,
                                        DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
LQ_PLATFORM_API BOOL IsDialogMessageW(HWND dialog, LPMSG message);

LQ_PLATFORM_API HWND SetFocus(HWND window);
LQ_PLATFORM_API HWND GetFocus();
LQ_PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable);
LQ_PLATFORM_API BOOL IsWindowEnabled(HWND window);
LQ_PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
LQ_PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

LQ_PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
LQ_PLATFORM_API int GetDlgCtrlID(HWND control);
LQ_PLATFORM_API HWND GetParent(HWND window);
LQ_PLATFORM_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
LQ_PLATFORM_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
LQ_PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LQ_PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LQ_PLATFORM_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
LQ_PLATFORM_API int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
LQ_PLATFORM_API int GetWindowTextLengthW(HWND window);
LQ_PLATFORM_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                            LPARAM lParam);
LQ_PLATFORM_API int GetClassNameW(HWND window, LPWSTR buffer, int capacity);
LQ_PLATFORM_API BOOL IsWindowVisible(HWND window);
LQ_PLATFORM_API BOOL ShowWindow(HWND window, int command);
LQ_PLATFORM_API BOOL IsIconic(HWND window);
LQ_PLATFORM_API BOOL SetForegroundWindow(HWND window);
LQ_PLATFORM_API HWND GetForegroundWindow();
LQ_PLATFORM_API LONG GetWindowLongW(HWND window, int index);
LQ_PLATFORM_API LONG SetWindowLongW(HWND window, int index, LONG value);
LQ_PLATFORM_API BOOL GetClientRect(HWND window, LPRECT rect);
LQ_PLATFORM_API BOOL GetWindowRect(HWND window, LPRECT rect);
LQ_PLATFORM_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
LQ_PLATFORM_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName,
                                     DWORD style, int x, int y, int width, int height, HWND parent,
                                     HMENU menu, HINSTANCE instance, LPVOID parameter);
LQ_PLATFORM_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Stand-in queries for tests and front ends: the dialogs alive in this process, and the
// window last brought to the foreground.
LQ_PLATFORM_API SIZE_T LqDialogCount();
LQ_PLATFORM_API HWND LqForegroundWindow();

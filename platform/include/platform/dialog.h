// The headless window manager's dialogs and controls, on top of the message windows of
// window.h. A dialog is built from a template of the module's resources (CreateDialogParamW)
// or from one given as data (CreateDialogIndirectParamW); each control is a window of its
// own with an id, a class, a text, a style and the state its class keeps, and is reached by
// messages as a person's clicks would reach it.
// Supported:
// - CreateDialogIndirectParamW (modeless; WM_INITDIALOG with the creation parameter, then
//   the dialog is shown when its style has WS_VISIBLE), CreateDialogParamW with a
//   MAKEINTRESOURCEW id of the module's dialogs (resource.h; a template the module lacks
//   gives null and the lookup's last error), DestroyWindow of a dialog (its procedure gets
//   WM_DESTROY, its controls go with it), EndDialog (destroys it).
// - GetDlgItem, GetDlgCtrlID, GetParent, SetDlgItemTextW, GetDlgItemTextW, SetWindowTextW,
//   GetWindowTextW, SendDlgItemMessageW, GetClassNameW, IsWindowVisible, ShowWindow,
//   SetForegroundWindow, GetWindowLongW with GWL_STYLE.
// - Control classes: "Static" and "Button" keep a text (WM_SETTEXT, WM_GETTEXT,
//   WM_GETTEXTLENGTH); "msctls_progress32" keeps a range and a position (PBM_SETRANGE,
//   PBM_SETRANGE32, PBM_GETRANGE, PBM_SETPOS, PBM_DELTAPOS, PBM_SETSTEP, PBM_STEPIT,
//   PBM_GETPOS), the position kept inside the range.
// A dialog procedure's answer to a message is its return value (TRUE: handled).
#pragma once

#include "platform/resource.h"
#include "platform/types.h"
#include "platform/window.h"

using INT_PTR = LONG_PTR;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;

inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD DS_SETFONT = 0x00000040u;
inline constexpr DWORD DS_MODALFRAME = 0x00000080u;
inline constexpr DWORD DS_SETFOREGROUND = 0x00000200u;
inline constexpr DWORD DS_CENTER = 0x00000800u;

inline constexpr int GWL_STYLE = -16;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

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
};

LQ_PLATFORM_API HWND CreateDialogIndirectParamW(HINSTANCE module, const LqDialogTemplate* dialog,
                                                HWND parent, DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent,
                                        DLGPROC procedure, LPARAM parameter);
LQ_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);

LQ_PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
LQ_PLATFORM_API int GetDlgCtrlID(HWND control);
LQ_PLATFORM_API HWND GetParent(HWND window);
LQ_PLATFORM_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
LQ_PLATFORM_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
LQ_PLATFORM_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
LQ_PLATFORM_API int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
LQ_PLATFORM_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                            LPARAM lParam);
LQ_PLATFORM_API int GetClassNameW(HWND window, LPWSTR buffer, int capacity);
LQ_PLATFORM_API BOOL IsWindowVisible(HWND window);
LQ_PLATFORM_API BOOL ShowWindow(HWND window, int command);
LQ_PLATFORM_API BOOL SetForegroundWindow(HWND window);
LQ_PLATFORM_API LONG GetWindowLongW(HWND window, int index);

// Stand-in queries for tests and front ends: the dialogs alive on this process, and
// whether a window was last brought to the foreground.
LQ_PLATFORM_API SIZE_T LqDialogCount();
LQ_PLATFORM_API HWND LqForegroundWindow();

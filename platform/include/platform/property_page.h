// Property pages as a property sheet hosts them: the page description a plug-in hands in,
// the page callback, the sheet's notifications to its pages and the pages' messages to
// their sheet.
// Supported: the description's fields below with PSP_USETITLE, PSP_HASHELP and
// PSP_USECALLBACK (a page's template is always a MAKEINTRESOURCEW id of hInstance's
// dialogs); callbacks with PSPCB_CREATE and PSPCB_RELEASE; notifications PSN_SETACTIVE,
// PSN_KILLACTIVE, PSN_APPLY, PSN_RESET and PSN_HELP by WM_NOTIFY, their answers through
// DWLP_MSGRESULT; PSM_CHANGED. A page's dialog gets the address of its description as the
// WM_INITDIALOG parameter, as on the target.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

struct PROPSHEETPAGEW;
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
using LPFNPSPCALLBACKW = UINT (*)(HWND window, UINT message, LPPROPSHEETPAGEW page);

inline constexpr DWORD PSP_DEFAULT = 0x00000000;
inline constexpr DWORD PSP_USETITLE = 0x00000008;
inline constexpr DWORD PSP_HASHELP = 0x00000020;
inline constexpr DWORD PSP_USECALLBACK = 0x00000080;

inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGEW {
  DWORD dwSize;  // sizeof(PROPSHEETPAGEW)
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;
  HANDLE hIcon;
  LPCWSTR pszTitle;  // with PSP_USETITLE
  DLGPROC pfnDlgProc;
  LPARAM lParam;                 // the page's own parameter
  LPFNPSPCALLBACKW pfnCallback;  // with PSP_USECALLBACK
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
};

// Notifications arrive as WM_NOTIFY with an NMHDR (window.h) whose code says which.
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;

// Answers to PSN_APPLY; PSN_KILLACTIVE answers FALSE to let the page go.
inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1;
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;

// A page tells its sheet that its settings changed: the sheet enables Apply.
inline constexpr UINT PSM_CHANGED = WM_USER + 104;

inline LRESULT PropSheet_Changed(HWND sheet, HWND page) {
  return SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

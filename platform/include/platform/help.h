// Help requests: WM_HELP (F1 on a control) with its HELPINFO, WM_CONTEXTMENU, and WinHelpW.
// There is no help viewer here: WinHelpW records what it was asked to show, so that a test
// or a front end can tell which file and topic a person would see.
// Supported: HELP_CONTEXT, HELP_FINDER (contents and index), HELP_WM_HELP and
// HELP_CONTEXTMENU (data: the caller's table of control id and topic pairs, ended by 0, 0;
// the topic is the one of the window's control id, none when the id is not in the table),
// HELP_QUIT. A missing file name fails with ERROR_INVALID_PARAMETER, any other command
// with ERROR_INVALID_FUNCTION.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/window.h"

inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;  // wParam: the window clicked

inline constexpr int HELPINFO_WINDOW = 0x0001;

struct HELPINFO {
  UINT cbSize;
  int iContextType;  // HELPINFO_WINDOW
  int iCtrlId;
  HANDLE hItemHandle;  // the control
  ULONG_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTEXTMENU = 0x000A;
inline constexpr UINT HELP_FINDER = 0x000B;
inline constexpr UINT HELP_WM_HELP = 0x000C;

LQ_PLATFORM_API BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);

// The last help request of this process.
struct LqHelpRequest {
  std::u16string file;
  UINT command = 0;
  int controlId = 0;  // HELP_WM_HELP, HELP_CONTEXTMENU: the window's control id
  LONG topic = 0;     // the topic shown; 0 for none (contents, quit, an id not in the table)
  SIZE_T count = 0;   // requests made so far
};
LQ_PLATFORM_API LqHelpRequest LqLastHelpRequest();

// Windows as far as messages go: a message queue per thread and message windows with a
// window procedure. Dialogs and controls (dialog.h and one header per control class) are
// such windows too; a bare one is made with LqCreateMessageWindow.
// Supported:
// - LqCreateMessageWindow: a window owned by the calling thread; DestroyWindow (owner
//   thread only, else ERROR_ACCESS_DENIED; the procedure gets WM_DESTROY), IsWindow,
//   GetWindowThreadProcessId, SetWindowLongPtrW/GetWindowLongPtrW with GWLP_USERDATA,
//   GWLP_WNDPROC, DWLP_MSGRESULT and DWLP_USER.
// - PostMessageW onto the queue of the window's thread (null window: a thread message of
//   the calling thread), PostThreadMessageW (ERROR_INVALID_THREAD_ID for a thread without
//   a queue), PostQuitMessage.
// - GetMessageW (0 for WM_QUIT, -1 with ERROR_INVALID_WINDOW_HANDLE for a bad window
//   filter) and PeekMessageW (PM_NOREMOVE, PM_REMOVE) with window and message-range
//   filters; DispatchMessageW; TranslateMessage (does nothing).
// - SendMessageW: on the window's own thread it calls the procedure directly; from another
//   thread it delivers the message to the owner, which handles it inside its next
//   GetMessageW/PeekMessageW (or while it waits in a SendMessageW of its own), and waits for
//   the result. A window destroyed, or an owner thread that ends, before handling it gives
//   0. A bad window: 0 with ERROR_INVALID_WINDOW_HANDLE.
// - EnumWindows: the process's top-level windows (every window but the controls of a
//   dialog), oldest first, from a snapshot taken at the call; windows destroyed meanwhile
//   are skipped. FALSE as soon as the callback returns FALSE.
// - GWLP_WNDPROC replaces a window's procedure (subclassing) and CallWindowProcW calls
//   the one it replaced.
// - GetKeyState: the state of a key as of the last keyboard message this thread took
//   from its queue (bit 15 down).
// - DestroyWindow of a window with children (dialog.h): the window gets WM_DESTROY
//   first, then its children go, last one first.
// A thread gets its queue at its first call of any of these (as on the target); the
// queue goes when the thread ends. Posted messages of a window are dropped when it is
// destroyed.
#pragma once

#include "platform/types.h"

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;
// A dialog's own slots (see dialog.h); every window has them: its answer to a
// notification and a slot for its procedure's data.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_USER = 16;

inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

struct SIZE {
  LONG cx;
  LONG cy;
};

// The header of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Signed coordinates of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM value) {
  return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(value)));
}
constexpr int GET_Y_LPARAM(LPARAM value) {
  return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(value)));
}

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM parameter);

// A window with a procedure, owned by the calling thread; null with the last error when
// `procedure` is null (ERROR_INVALID_PARAMETER).
LQ_PLATFORM_API HWND LqCreateMessageWindow(WNDPROC procedure);
LQ_PLATFORM_API BOOL DestroyWindow(HWND window);
LQ_PLATFORM_API BOOL IsWindow(HWND window);
LQ_PLATFORM_API DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
LQ_PLATFORM_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LQ_PLATFORM_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
LQ_PLATFORM_API BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);
LQ_PLATFORM_API LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam);
LQ_PLATFORM_API SHORT GetKeyState(int virtualKey);

LQ_PLATFORM_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LQ_PLATFORM_API BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LQ_PLATFORM_API void PostQuitMessage(int exitCode);
LQ_PLATFORM_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LQ_PLATFORM_API BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
LQ_PLATFORM_API BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                                  UINT removeMessage);
LQ_PLATFORM_API BOOL TranslateMessage(const MSG* message);
LQ_PLATFORM_API LRESULT DispatchMessageW(const MSG* message);

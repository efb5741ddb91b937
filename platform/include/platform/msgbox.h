// Message boxes go to a responder. Tests script it; with nobody to ask, the box takes its
// declared default answer (the default button) and its text goes to standard error.
// Supported: MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL with MB_DEFBUTTON1..3; icons and
// modality flags are passed to the responder. Other button sets fail with
// ERROR_INVALID_MSGBOX_STYLE. A missing caption reads "Error".
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

LQ_PLATFORM_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// What a responder is shown.
struct LqMessageBox {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
};

// The answer a box gives when nobody answers it: its default button.
LQ_PLATFORM_API int LqDefaultAnswer(UINT type);

// Installs a responder for every thread (empty function: nobody to ask). Returns the old one.
using LqMessageBoxResponder = std::function<int(const LqMessageBox&)>;
LQ_PLATFORM_API LqMessageBoxResponder LqSetMessageBoxResponder(LqMessageBoxResponder responder);

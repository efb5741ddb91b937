// Edit controls ("Edit"), single-line: a text with a selection and a caret at its end.
// Supported: WM_SETTEXT (selection to the start, not modified; EN_UPDATE and EN_CHANGE),
// WM_GETTEXT; EM_SETSEL (start -1 removes the selection, end -1 is the end of the text),
// EM_GETSEL, EM_REPLACESEL, EM_LIMITTEXT/EM_SETLIMITTEXT (typing stops at the limit with
// EN_MAXTEXT), EM_GETLIMITTEXT, EM_SETREADONLY, EM_GETMODIFY, EM_SETMODIFY. Typing
// (WM_CHAR) replaces the selection; backspace and Delete remove it or one character; Home,
// End, Left and Right move the caret (with Shift they extend the selection). A read-only
// edit takes no typing; ES_NUMBER takes digits only; ES_UPPERCASE and ES_LOWERCASE fold.
// Each change by typing sends EN_UPDATE and EN_CHANGE; the focus comes and goes with
// EN_SETFOCUS and EN_KILLFOCUS. A click gives it the focus with the caret at the end.
#pragma once

#include "platform/dialog.h"

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

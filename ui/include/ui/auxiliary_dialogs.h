// The modal dialogs opened from the "Output" page: the overlap of closed figures and the
// laser timing edit the record; the rotary workpiece size lives in the registry.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"
#include "ui/page_context.h"

// True when the dialog ended with OK.
bool RunSuperpositionDialog(PageContext& context, HWND owner);
bool RunLaserTimingDialog(PageContext& context, HWND owner);
bool RunRotaryDialog(HWND owner);

// The dialog procedures, for the dialog templates 2, 3 and 4.
INT_PTR SuperpositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LaserTimingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RotaryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

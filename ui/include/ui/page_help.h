// Help of the "Output" page: the help file delivered with the driver and the table that
// gives each control its topic (-1: the control has no help).
#pragma once

#include <cstddef>

#include "platform/types.h"

// Pairs of control id and topic, ended by the pair (0, 0), as WinHelpW takes them.
extern const DWORD kOutputPageHelpIds[];
extern const std::size_t kOutputPageHelpIdCount;  // DWORDs, the closing pair included

// The system directory followed by "\spool\drivers\w32x86\3\lqusb.hlp", in a buffer of 260
// characters (cut if the system directory is that long).
void HelpFilePath(WCHAR (&path)[260]);

// F1 on a control, a context-menu request on a control, the sheet's help button.
void ShowControlHelp(HWND control);
void ShowContextHelp(HWND control);
void ShowHelpContents(HWND dialog);

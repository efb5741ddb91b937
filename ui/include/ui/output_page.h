// The "Output" page: its dialog procedure and the property-sheet notifications it answers.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"
#include "ui/page_context.h"

INT_PTR OutputPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page's context, kept in the dialog from initialisation on.
PageContext* PageContextOf(HWND dialog);

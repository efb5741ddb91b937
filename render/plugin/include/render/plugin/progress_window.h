// The progress window shown while a page becomes a job: dialog 1 of the plug-in's
// resources (resources/lqusbuni/dialogs.txt) with a label, a state text and a bar, driven
// by WM_COMMAND messages from the rendering thread.
#pragma once

#include "platform/dialog.h"
#include "platform/progress.h"
#include "platform/types.h"

inline constexpr int kProgressLabelId = 1000;
inline constexpr int kProgressStateId = 1001;
inline constexpr int kProgressBarId = 1002;

INT_PTR ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the window from the module's dialog 1, without a parent, the DEVOBJ as its
// creation parameter; null when the module lacks the template.
HWND CreateProgressWindow(HINSTANCE module, void* devobj);

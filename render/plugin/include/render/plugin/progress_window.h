// The progress window shown while a page becomes a job: a dialog with a label, a state
// text and a bar, driven by WM_COMMAND messages from the rendering thread.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

inline constexpr int kProgressLabelId = 1000;
inline constexpr int kProgressStateId = 1001;
inline constexpr int kProgressBarId = 1002;

// The dialog template (resource 1 of the module).
const LqDialogTemplate& ProgressDialogTemplate();

INT_PTR ProgressWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the window without a parent, the DEVOBJ as its creation parameter.
HWND CreateProgressWindow(HINSTANCE module, void* devobj);

// The windows' texts in the system language, and the program's message boxes.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/window.h"

// Caption, labels and buttons of the main window.
void SetMainWindowTexts(HWND window);
// Caption, labels and buttons of the About window.
void SetAboutTexts(HWND window);

// A message of the string table: an error (stop icon, OK), a warning (exclamation, OK),
// or a question (exclamation, Yes and No; IDYES or IDNO).
void ShowError(HWND owner, UINT baseId);
void ShowError(HWND owner, const std::u16string& text);
void ShowWarning(HWND owner, UINT baseId);
int AskQuestion(HWND owner, UINT baseId);

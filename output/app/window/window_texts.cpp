/*
 * Fills the windows' captions and controls from tables that pair a control id with a text id, and
 * shows the message boxes. Each text is looked up through OutputText when it is needed, so it
 * follows the system language at that moment. The message functions differ only in icon and
 * buttons and all end in one helper, which gives them the main window's caption.
 */
#include "window_texts.h"

#include "link/output_texts.h"
#include "output_strings.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"

namespace {
struct Label {
  int id;
  UINT text;
};

// Control 1 is IDOK, which serves as the exit button in both windows.
constexpr Label kMainLabels[] = {
    {1001, IDS_MODE},
    {1002, IDS_MODE_DATA},
    {1003, IDS_MODE_BORDER},
    {1004, IDS_BORDER_POWER},
    {1007, IDS_BORDER_QUALITY},
    {1009, IDS_BORDER_MIN_SPEED},
    {1012, IDS_BORDER_MAX_SPEED},
    {1015, IDS_DEVICE_BROWSING},
    {1016, IDS_USB_DEVICES},
    {1018, IDS_FILES_BROWSING},
    {1020, IDS_RUN},
    {1021, IDS_DELETE},
    {1022, IDS_JOB_MESSAGE},
    {1023, IDS_SUM},
    {1025, IDS_BYTES},
    {1026, IDS_FILENAME},
    {1028, IDS_PROGRESS},
    {1030, IDS_SEND_DATA},
    {1031, IDS_SAVE_AS_FILE},
    {1032, IDS_UNPLUG_DEVICE},
    {1033, IDS_CANCEL},
    {1, IDS_EXIT},
};

constexpr Label kAboutLabels[] = {
    {1034, IDS_ABOUT_VERSION}, {1035, IDS_ABOUT_NOTICE}, {1036, IDS_ABOUT_HOMEPAGE}, {1, IDS_EXIT}};

// N is deduced from the table, so a row can be added without keeping a count.
template <std::size_t N>
void SetTexts(HWND window, UINT caption, const Label (&labels)[N]) {
  SetWindowTextW(window, OutputText(caption).c_str());
  for (const Label& label : labels)
    SetDlgItemTextW(window, label.id, OutputText(label.text).c_str());
}

int Box(HWND owner, const std::u16string& text, UINT type) {
  return MessageBoxW(owner, text.c_str(), OutputText(IDS_MAIN_CAPTION).c_str(), type);
}
}  // namespace

void SetMainWindowTexts(HWND window) {
  SetTexts(window, IDS_MAIN_CAPTION, kMainLabels);
}

void SetAboutTexts(HWND window) {
  SetTexts(window, IDS_ABOUT_CAPTION, kAboutLabels);
}

void ShowError(HWND owner, const std::u16string& text) {
  Box(owner, text, MB_OK | MB_ICONSTOP);
}

void ShowError(HWND owner, UINT baseId) {
  ShowError(owner, OutputText(baseId));
}

void ShowWarning(HWND owner, UINT baseId) {
  Box(owner, OutputText(baseId), MB_OK | MB_ICONEXCLAMATION);
}

// MessageBoxW returns 0 when it fails, so callers should compare with IDYES; a question that could
// not be shown then counts as a no.
int AskQuestion(HWND owner, UINT baseId) {
  return Box(owner, OutputText(baseId), MB_YESNO | MB_ICONEXCLAMATION);
}

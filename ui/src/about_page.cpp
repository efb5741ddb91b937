/*
 * Fills the four labels when the dialog is created, then agrees to whatever the property sheet
 * asks. The page edits nothing, so applying or leaving it needs no check.
 */
#include "ui/about_page.h"

#include "lqusbui_strings.h"
#include "platform/help.h"
#include "platform/property_page.h"
#include "settings/bounded_text.h"
#include "settings/texts.h"

namespace {

constexpr int kProductLabel = 1164;
constexpr int kVersionLabel = 1165;
constexpr int kNoticeLine1 = 1166;
constexpr int kNoticeLine2 = 1167;

void SetText(HWND dialog, int control, UINT baseId) {
  // The variant is an offset from the base id, so the variants of each text must be numbered
  // alike.
  SetDlgItemTextW(dialog, control, LoadText(baseId + TextVariant()));
}

void InitAboutPage(HWND dialog) {
  SetText(dialog, kProductLabel, IDS_ABOUT_PRODUCT);
  // The version text leaves room for a build suffix, which this build does not have.
  WCHAR version[kTextChars];
  FormatTextW(version, kTextChars, LoadText(IDS_ABOUT_VERSION + TextVariant()), u"");
  SetDlgItemTextW(dialog, kVersionLabel, version);
  SetText(dialog, kNoticeLine1, IDS_ABOUT_NOTICE_1);
  SetText(dialog, kNoticeLine2, IDS_ABOUT_NOTICE_2);
}

}  // namespace

INT_PTR AboutPageProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAboutPage(dialog);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      if (header->code == PSN_APPLY || header->code == PSN_KILLACTIVE) {
        // TRUE only says that the message was handled; the sheet reads the actual answer from
        // DWLP_MSGRESULT.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      return FALSE;
    }
    // Claimed without opening anything, which keeps default processing from passing the request on
    // to the parent window.
    case WM_HELP:
    case WM_CONTEXTMENU:
      return TRUE;
    default:
      return FALSE;
  }
}

/*
 * Runs a property sheet around the pages a plug-in supplies. The plug-in receives Info's structure
 * and calls back into SheetFunction, which stores page descriptions until Open turns them into
 * child dialogs of one window. From then on, button messages reach SheetProc, while other code
 * calls SelectPage, Apply, Ok and Cancel directly; all of them talk to the pages through Notify.
 * Pages must be added before Open, and Close, run by Ok, Cancel or the destructor, ends the sheet
 * for good.
 */
#include "property_sheet.h"

#include "platform/dialog.h"
#include "platform/property_page.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kHelpButton = 9;

// The frame around the pages: the largest page of the suite is 552 x 361 units.
constexpr LqDialogItem kSheetItems[] = {
    {kOkButton, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 340, 372, 50, 14},
    {kCancelButton, u"Button", u"Cancel", WS_CHILD | WS_VISIBLE, 394, 372, 50, 14},
    {kApplyButton, u"Button", u"Apply", WS_CHILD | WS_VISIBLE, 448, 372, 50, 14},
    {kHelpButton, u"Button", u"Help", WS_CHILD | WS_VISIBLE, 502, 372, 50, 14},
};

}  // namespace

PropertySheet::PropertySheet() = default;

// A sheet that was never opened, or whose Open failed halfway, still goes through Close here, so
// its pages get their release callbacks.
PropertySheet::~PropertySheet() {
  if (!closed_) Close();
}

PROPSHEETUI_INFO PropertySheet::Info(WORD reason, LPARAM pageParameters) {
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Reason = reason;
  // The handle is this object's own address, which SheetFunction casts back, so the sheet must
  // stay alive and in place while the plug-in holds the structure.
  info.hComPropSheet = this;
  info.pfnComPropSheet = SheetFunction;
  info.lParamInit = pageParameters;
  return info;
}

LONG_PTR PropertySheet::SheetFunction(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM) {
  auto* self = static_cast<PropertySheet*>(sheet);
  // Once the window exists no page is taken, because Open makes the dialogs in a single pass.
  // Returning 0 tells the plug-in that the page was refused.
  if (self == nullptr || function != CPSFUNC_ADD_PROPSHEETPAGEW || lParam1 == 0 ||
      self->window_ != nullptr) {
    return 0;
  }
  const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam1);
  // The size is checked before other fields are read, so a shorter structure is turned away.
  if (description->dwSize < sizeof(PROPSHEETPAGEW) || description->pfnDlgProc == nullptr) return 0;
  auto page = std::make_unique<Page>();
  page->description = *description;
  // The title is copied into the page's own string, so PageTitle does not depend on the plug-in's
  // pointer later.
  if ((description->dwFlags & PSP_USETITLE) != 0 && description->pszTitle != nullptr) {
    page->title = description->pszTitle;
  }
  self->pages_.push_back(std::move(page));
  return static_cast<LONG_PTR>(self->pages_.size());  // the page's handle: never 0
}

bool PropertySheet::Open(const std::u16string& caption, std::string& error) {
  if (pages_.empty()) {
    error = "the plug-in added no page";
    return false;
  }
  // The frame leaves room for the button row: Help ends at 502 + 50 = 552 of 560 units across and
  // 372 + 14 = 386 of 392 down.
  const LqDialogTemplate frame = {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT,
                                  0,
                                  0,
                                  560,
                                  392,
                                  caption.c_str(),
                                  8,
                                  u"Microsoft Sans Serif",
                                  kSheetItems,
                                  std::size(kSheetItems)};
  window_ = CreateDialogIndirectParamW(nullptr, &frame, nullptr, SheetProc,
                                       reinterpret_cast<LPARAM>(this));
  if (window_ == nullptr) {
    error = "the sheet's window cannot be made";
    return false;
  }
  for (const std::unique_ptr<Page>& page : pages_) {
    PROPSHEETPAGEW& description = page->description;
    // A page whose create callback returns 0 keeps its place with a null window. The indexes of
    // the others do not shift, and SelectPage refuses to go to it.
    if ((description.dwFlags & PSP_USECALLBACK) != 0 && description.pfnCallback != nullptr &&
        description.pfnCallback(nullptr, PSPCB_CREATE, &description) == 0) {
      continue;  // the page declined to be made
    }
    page->window =
        CreateDialogParamW(description.hInstance, description.pszTemplate, window_,
                           description.pfnDlgProc, reinterpret_cast<LPARAM>(&description));
    if (page->window == nullptr) {
      error = "the page \"" + LqToUtf8(page->title) + "\" cannot be made (dialog " +
              std::to_string(reinterpret_cast<UINT_PTR>(description.pszTemplate)) + ")";
      return false;
    }
    // Page templates are disabled children: the sheet enables the pages it shows.
    EnableWindow(page->window, TRUE);
    // Pages start hidden, and just the first is shown below, after all of them have been made.
    ShowWindow(page->window, SW_HIDE);
  }
  current_ = 0;
  if (pages_[0]->window != nullptr) {
    ShowWindow(pages_[0]->window, SW_SHOW);
    Notify(0, PSN_SETACTIVE);
  }
  return true;
}

std::u16string PropertySheet::PageTitle(std::size_t index) const {
  return index < pages_.size() ? pages_[index]->title : std::u16string();
}

HWND PropertySheet::PageWindow(std::size_t index) const {
  return index < pages_.size() ? pages_[index]->window : nullptr;
}

LONG_PTR PropertySheet::Notify(std::size_t index, UINT code) {
  HWND page = PageWindow(index);
  if (page == nullptr) return 0;
  PSHNOTIFY notify{};
  notify.hdr.hwndFrom = window_;
  notify.hdr.code = code;
  // The result is cleared first, so a page that ignores the notification reads as 0, which callers
  // take as consent, and not as its previous answer.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

bool PropertySheet::SelectPage(std::size_t index) {
  if (closed_ || index >= pages_.size() || PageWindow(index) == nullptr) return false;
  if (index == current_) return true;
  // The current page is asked before anything changes; a nonzero answer leaves it shown and
  // current.
  if (Notify(current_, PSN_KILLACTIVE) != FALSE) return false;
  ShowWindow(PageWindow(current_), SW_HIDE);
  current_ = index;
  ShowWindow(PageWindow(current_), SW_SHOW);
  Notify(current_, PSN_SETACTIVE);
  return true;
}

bool PropertySheet::Apply() {
  if (closed_) return false;
  if (Notify(current_, PSN_KILLACTIVE) != FALSE) return false;
  // Pages apply in order and the first refusal stops the loop, so the ones before it have already
  // applied.
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const LONG_PTR answer = Notify(i, PSN_APPLY);
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
      // PSNRET_INVALID brings the refusing page forward; PSNRET_INVALID_NOCHANGEPAGE leaves the
      // current page where it is.
      if (answer == PSNRET_INVALID) SelectPage(i);
      return false;
    }
  }
  applyEnabled_ = false;
  return true;
}

bool PropertySheet::Ok() {
  if (!Apply()) return false;
  accepted_ = true;
  Close();
  return true;
}

void PropertySheet::Cancel() {
  if (closed_) return;
  for (std::size_t i = 0; i < pages_.size(); ++i) Notify(i, PSN_RESET);
  Close();
}

void PropertySheet::Close() {
  // Set before any window goes, so a call to SelectPage, Apply or Cancel made during the teardown
  // returns at once.
  closed_ = true;
  for (const std::unique_ptr<Page>& page : pages_) {
    // Dialogs are destroyed before the release callbacks run, since a page may still use its data
    // while its window is being destroyed.
    if (page->window != nullptr) DestroyWindow(page->window);
    page->window = nullptr;
  }
  // Every page added ends with its release callback, made or not.
  for (const std::unique_ptr<Page>& page : pages_) {
    PROPSHEETPAGEW& description = page->description;
    if ((description.dwFlags & PSP_USECALLBACK) != 0 && description.pfnCallback != nullptr) {
      description.pfnCallback(nullptr, PSPCB_RELEASE, &description);
    }
  }
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
}

INT_PTR PropertySheet::SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG has stored the pointer find null here and are left
  // unhandled.
  auto* self = reinterpret_cast<PropertySheet*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case PSM_CHANGED:
      self->applyEnabled_ = true;
      return TRUE;
    case WM_COMMAND:
      // The low word holds the button's id; the notification code in the high word is ignored.
      switch (static_cast<int>(wParam & 0xFFFF)) {
        case kOkButton:
          self->Ok();
          return TRUE;
        case kCancelButton:
          self->Cancel();
          return TRUE;
        case kApplyButton:
          // The button works only after a page has sent PSM_CHANGED, whereas a direct call to
          // Apply does not look at the flag.
          if (self->applyEnabled_) self->Apply();
          return TRUE;
        case kHelpButton:
          self->Notify(self->current_, PSN_HELP);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

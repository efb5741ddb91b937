// The driver core's property sheet as lqsettings runs it: a window with OK, Cancel and
// Apply that holds the pages a plug-in adds through the sheet's add-page function. Every
// page is made as a child dialog of the sheet when the sheet opens; the current one is
// shown. The sheet sends the property-sheet notifications as the core's sheet does: set
// active and kill active when the page changes, apply to every page on Apply and OK, reset
// on Cancel; at its end each page's release callback.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/compstui.h"
#include "platform/types.h"

inline constexpr int kApplyButton = 0x3021;

class PropertySheet {
 public:
  PropertySheet();
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;
  ~PropertySheet();

  // The sheet information for a plug-in's sheet call of the given reason.
  PROPSHEETUI_INFO Info(WORD reason, LPARAM pageParameters);

  // Makes the sheet window and every page added so far, and shows the first page. False
  // with a sentence when a page's dialog cannot be made.
  bool Open(const std::u16string& caption, std::string& error);

  std::size_t pageCount() const { return pages_.size(); }
  std::u16string PageTitle(std::size_t index) const;
  // The page's dialog, null before Open.
  HWND PageWindow(std::size_t index) const;
  std::size_t current() const { return current_; }
  HWND window() const { return window_; }

  // Switches to another page; false when the current page refuses to be left.
  bool SelectPage(std::size_t index);
  // Apply: every page applies; false when a page refuses (it becomes the current one).
  bool Apply();
  // OK: the current page is left, every page applies, the sheet closes. False when a page
  // refused, and the sheet stays open.
  bool Ok();
  // Cancel: every page is reset and the sheet closes.
  void Cancel();

  bool applyEnabled() const { return applyEnabled_; }
  bool closed() const { return closed_; }
  // True when the sheet ended with OK.
  bool accepted() const { return accepted_; }

 private:
  struct Page {
    PROPSHEETPAGEW description{};
    std::u16string title;
    HWND window = nullptr;
  };

  static LONG_PTR SheetFunction(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);
  static INT_PTR SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LONG_PTR Notify(std::size_t index, UINT code);
  void Close();

  std::vector<std::unique_ptr<Page>> pages_;
  HWND window_ = nullptr;
  std::size_t current_ = 0;
  bool applyEnabled_ = false;
  bool closed_ = false;
  bool accepted_ = false;
};

// The About window: the version, the maker's notice and the homepage by language.
#include <iostream>

#include "link/output_texts.h"
#include "main_window.h"
#include "output_strings.h"
#include "platform/button.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "window_texts.h"

namespace {
constexpr int kHomepageButton = 1036;
constexpr char kHomepage[] = "https://www.lorquen.example/";
constexpr char kHomepageEnglish[] = "https://www.lorquen.example/en/";

INT_PTR AboutProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetAboutTexts(window);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == kHomepageButton) {
    const LANGID language = GetSystemDefaultLangID();
    const bool chinese = language == 0x0804 || language == 0x0404;
    // No browser is started from here: the address is given to whoever reads the output.
    std::cout << "output: homepage " << (chinese ? kHomepage : kHomepageEnglish) << std::endl;
    return TRUE;
  }
  if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
    EndDialog(window, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
}  // namespace

void COutputDlg::About() {
  DialogBoxParamW(LqModuleHandle(kOutputResources), MAKEINTRESOURCEW(IDD_ABOUTBOX), window_,
                  AboutProcedure, 0);
}

/*
 * Turns the count of stored rows into single steps of the progress window, against a mark kept in
 * the page.
 */
#include "progress_step.h"

#include "page_pixels.h"
#include "platform/window.h"

namespace {

constexpr UINT kCommandMessage = 0x0111;  // WM_COMMAND
constexpr WPARAM kProgressBar = 1002;
constexpr LPARAM kOneStep = 0;

}  // namespace

void CountProgress(const PageContext& page, INT done) {
  OemPdev* pdev = page.pdev;
  // With mark and step at 157, rows 158 and 315 make the first two steps.
  if (done <= pdev->NextProgressAt) return;
  if (page.settings.OsMajorVersion() == 5 && pdev->ProgressWindow != nullptr) {
    SendMessageW(pdev->ProgressWindow, kCommandMessage, kProgressBar, kOneStep);
  }
  pdev->NextProgressAt = SaturateToInt(std::int64_t{pdev->NextProgressAt} + pdev->ProgressStep);
}

/*
 * Drives the progress bar of another window by messages. The constructor sets the step and first
 * threshold in the shared OemPdev and resets the bar; each Advance then counts one line and sends
 * at most one step.
 */
#include "render/raster/raster_progress.h"

#include <algorithm>
#include <limits>

#include "platform/window.h"

namespace {

constexpr UINT kCommandMessage = 0x0111;  // WM_COMMAND
constexpr WPARAM kStateText = 1001;       // shows the "outputting" text
constexpr WPARAM kProgressBar = 1002;     // -1: back to 0, 0: one step
constexpr LPARAM kBarToStart = -1;
constexpr LPARAM kBarStep = 0;

INT ClampToInt(std::int64_t v) {
  return static_cast<INT>(std::clamp<std::int64_t>(v, std::numeric_limits<INT>::min(),
                                                   std::numeric_limits<INT>::max()));
}

}  // namespace

RasterProgress::RasterProgress(const PageContext& page, std::int64_t totalLines) : page_(page) {
  OemPdev& pdev = *page.pdev;
  pdev.ProgressTotal = ClampToInt(totalLines);
  pdev.ProgressStep = pdev.ProgressTotal / 100;
  pdev.NextProgressAt = pdev.ProgressStep;
  Send(kStateText, 0);
  Send(kProgressBar, kBarToStart);
}

void RasterProgress::Advance() {
  OemPdev& pdev = *page_.pdev;
  ++done_;
  if (done_ > pdev.NextProgressAt) {
    Send(kProgressBar, kBarStep);
    pdev.NextProgressAt = ClampToInt(std::int64_t{pdev.NextProgressAt} + pdev.ProgressStep);
  }
}

void RasterProgress::Send(WPARAM control, LPARAM value) const {
  // Without a window, or on another major version, the counting goes on silently.
  if (page_.settings.OsMajorVersion() != 5 || page_.pdev->ProgressWindow == nullptr) return;
  SendMessageW(page_.pdev->ProgressWindow, kCommandMessage, control, value);
}

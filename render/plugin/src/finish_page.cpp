/*
 * Turns a captured page into a job and reports how that ended. One success flag runs through the
 * phases: checks and the job position set it, the vector and raster phases take it and hand it on,
 * and the closing commands and the program start need it to be true. The phases are entered even
 * after a failure, because they also free the stores they consume. The fit check must come first,
 * as it finalises the bounds and reads the rotary parameters used later.
 */
#include "render/plugin/finish_page.h"

#include <cstdint>

#include "lqusbuni_strings.h"
#include "numeric/saturating_truncate.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_bounds.h"
#include "render/capture/raster_rects.h"
#include "render/job_position.h"
#include "render/job_writers.h"
#include "render/page_lists.h"
#include "render/plugin/job_program.h"
#include "render/plugin/page_error.h"
#include "render/raster/grade.h"
#include "render/raster/raster_scan.h"
#include "render/raster/stamp.h"
#include "render/scale_factors.h"
#include "render/vector/vector_section.h"
#include "settings/rotary_parameters.h"

namespace {

// DrvStartPage creates the progress window under the same version number, so the two conditions
// must stay in step.
constexpr INT kWindowedOsMajor = 5;

// For these models FitCheck compares x with the paper's width, and for the others with its length.
bool PaperAcrossX(std::int32_t model) {
  return model == 13 || model == 25 || model == 29;
}

// SendMessageW returns only after the window procedure has handled the command, so the page waits
// for each progress step.
void SendProgress(void*, HWND window, WPARAM command, LPARAM parameter) {
  SendMessageW(window, WM_COMMAND, command, parameter);
}

bool VectorPhase(const PageContext& page, bool ok) {
  // A null function in the sink means that no progress is reported, which is the case where no
  // window was created.
  const ProgressSink sink = {
      page.settings.OsMajorVersion() == kWindowedOsMajor ? SendProgress : nullptr, nullptr};
  bool result = GenerateVectorSection(page, ok, sink);
  // A job without its closing "OV;" would leave the machine inside the vector section.
  if (result && page.pdev->CurrentPen != kNoPen) result = WriteVectorEnd(page) != FALSE;
  FreePageLists(page.pdev);
  return result;
}

// The section generators report failure as -1, so other results, zero included, count as success.
// The rows are freed even when nothing was generated.
bool GradePhase(const PageContext& page, bool ok) {
  if (ok && GenerateGradeSection(page) == -1) ok = false;
  FreeRowTable(page.pdev);
  return ok;
}

bool RasterPhase(const PageContext& page, bool ok) {
  if (ok) {
    if (page.settings.UnionObjects() != 0 || page.settings.StampOutput() != 0) {
      UnionAllRasterRects(page.pdev);
    }
    // Stamp output takes precedence over the rotary fixture: with both on, neither raster section
    // is generated.
    if (page.settings.StampOutput() != 0) {
      WriteStampBitmap(page);  // its own failures do not stop the page
    } else if (page.settings.RotaryEnabled() != 0) {
      ok = WriteRotaryStart(page) != FALSE;
      if (ok && GenerateRotaryRasterSection(page) == -1) ok = false;
    } else if (GenerateRasterSection(page) == -1) {
      ok = false;
    }
  }
  FreeRowTable(page.pdev);
  return ok;
}

}  // namespace

// After finalising, right and bottom hold width and height, so left + right is the far edge. A
// drawing that ends exactly on the limit still fits.
bool FitCheck(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  FinalizeDrawingBounds(pdev);
  const std::int64_t q = page.devmode->dmPrintQuality;
  const std::int64_t width = page.devmode->dmPaperWidth;
  const std::int64_t length = page.devmode->dmPaperLength;
  const bool acrossX = PaperAcrossX(page.settings.ModelIndex());
  // Paper sizes are in tenths of a millimetre, 254 to the inch. At 600 dpi a length of 2970 gives
  // 600 * 2970 / 254 = 7015 pixels, rounded down.
  const std::int64_t ax = q * (acrossX ? width : length) / 254;
  const std::int64_t ay = q * (acrossX ? length : width) / 254;
  const DrawingBounds& b = pdev->Bounds;
  bool out = b.left < 0 || std::int64_t{b.left} + b.right > ax || b.top < 0 ||
             std::int64_t{b.top} + b.bottom > ay;
  if (page.settings.RotaryEnabled() != 0) {
    // The rotary factor is computed from this copy, so RotaryDiameterUsable and the job writers
    // depend on this read.
    ReadRotaryParameters(pdev->RotaryParameters);
    // The width is rounded to whole millimetres: 50.4 becomes 50, and at 600 dpi the limit is 600
    // * 500 / 254 = 1181 pixels.
    const std::int64_t w =
        SaturatingTruncate<std::int32_t>(RotaryWidth(pdev->RotaryParameters) + 0.5);
    if (b.right > q * (10 * w) / 254) out = true;
  }
  return out;
}

PageOutcome FinishPage(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  PageOutcome outcome = PageOutcome::Done;
  bool ok;
  if (pdev->OutOfMemory != 0) {
    ok = false;  // the job would lack a drawing: none is made
  } else if (FitCheck(page)) {
    ShowPageError(IDS_OUT_OF_BOUND);
    outcome = PageOutcome::OutOfBound;
    ok = false;
  } else if (page.settings.RotaryEnabled() != 0 && !RotaryDiameterUsable(page)) {
    ShowPageError(IDS_ROTARY_DIAMETER_UNUSABLE);
    outcome = PageOutcome::RotaryUnusable;
    ok = false;
  } else {
    ok = WriteJobPosition(page) != FALSE;
  }
  const bool vectorFirst = page.settings.VectFirst() != 0;
  if (vectorFirst) ok = VectorPhase(page, ok);
  if (pdev->RasterActive != 0 && pdev->RasterRectCount > 0) {
    // Only layer 0 decides between the two raster kinds; mode value 2 selects the grade section.
    ok = page.settings.Layer(0).ModeValue() == 2 ? GradePhase(page, ok) : RasterPhase(page, ok);
  }
  if (!vectorFirst) ok = VectorPhase(page, ok);
  if (ok) {
    if (page.settings.HomeAfterWork() != 0) ok = WriteReturnHome(page) != FALSE;
    if (ok && page.settings.RollEnabled() != 0) ok = WriteRollFeed(page) != FALSE;
    // ok stays true when delivery fails, so the test for WriteFailed below does not replace
    // NotDelivered.
    if (ok && !StartJobProgram(page)) outcome = PageOutcome::NotDelivered;
  }
  // The vector phase may run short of memory too, so this is known only now.
  if (pdev->OutOfMemory != 0) {
    outcome = PageOutcome::OutOfMemory;
  } else if (!ok && outcome == PageOutcome::Done) {
    // Only an outcome still at Done is replaced, which keeps the reasons set by the checks above.
    outcome = PageOutcome::WriteFailed;
  }
  if (page.settings.OsMajorVersion() == kWindowedOsMajor && pdev->ProgressWindow != nullptr) {
    DestroyWindow(pdev->ProgressWindow);
    pdev->ProgressWindow = nullptr;
  }
  pdev->FirstBand = 0;
  ReleaseCaptureStores(pdev);  // band capture off, raster rectangles and seen segments freed
  // A page whose raster part was not run still holds its rows.
  FreeRowTable(pdev);
  return outcome;
}

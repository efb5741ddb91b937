/*
 * Opens a page's capture by releasing the old stores, resetting the page state and allocating the
 * new ones, and closes it again. NativeResolution has to be settled before SizeRowTable, which
 * scales the row count by it.
 */
#include "render/capture/capture_page.h"

#include "render/capture/band_capture.h"
#include "render/capture/raster_rects.h"
#include "render/capture/seen_segments.h"
#include "render/page_lists.h"

namespace {

bool NativeResolutionModel(std::int32_t model) {
  return model == 4 || model == 5 || (model >= 14 && model <= 30);
}

}  // namespace

bool StartCaptureStores(const PageContext& page) {
  OemPdev* pdev = page.pdev;
  ReleaseCaptureStores(pdev);
  FreeRowTable(pdev);
  FreePageLists(pdev);

  if (page.devmode->dmPrintQuality == 1000 || NativeResolutionModel(page.settings.ModelIndex())) {
    pdev->NativeResolution = 1;
  }
  pdev->BandTop = 0;
  pdev->OutOfMemory = 0;
  pdev->Bounds = {0, 0, 0, 0};
  if (page.settings.Layer(0).ModeValue() < 3) {
    SizeRowTable(page);
    if (!StartRowTable(page)) return false;
  }
  pdev->FirstMove = 1;
  pdev->CurrentPen = kNoPen;
  // The row table already exists here, so a failure must give it back and switch band capture off
  // again.
  if (!StartPageLists(pdev)) {
    FreeRowTable(pdev);
    pdev->RasterActive = 0;
    return false;
  }
  return true;
}

void ReleaseCaptureStores(OemPdev* pdev) {
  pdev->FirstBand = 0;
  pdev->RasterActive = 0;
  FreeRasterRects(pdev);
  FreeSeenSegments(pdev);
}

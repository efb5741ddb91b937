#include "render/plugin/document_hooks.h"

#include <array>

#include "platform/error.h"
#include "render/capture/capture_page.h"
#include "render/capture/drawing_hooks.h"
#include "render/job_files.h"
#include "render/plugin/finish_page.h"
#include "render/plugin/progress_window.h"
#include "settings/texts.h"

namespace {

constexpr INT kWindowedOsMajor = 5;

bool IsLastBand(const POINTL* origin) {
  return origin != nullptr && origin->x == -1 && origin->y == -1;
}

DWORD ErrorOf(PageOutcome outcome) {
  switch (outcome) {
    case PageOutcome::Done:
      return ERROR_SUCCESS;
    case PageOutcome::OutOfBound:
      return ERROR_INVALID_DATA;
    case PageOutcome::RotaryUnusable:
      return ERROR_INVALID_PARAMETER;
    case PageOutcome::OutOfMemory:
      return ERROR_NOT_ENOUGH_MEMORY;
    case PageOutcome::WriteFailed:
      return ERROR_WRITE_FAULT;
    case PageOutcome::NotDelivered:
      return ERROR_NOT_READY;
  }
  return ERROR_GEN_FAILURE;
}

// The page's job, run once its last band is done. A page that made no job, or whose job was
// not taken on, fails the hook that ended it with the reason as the thread's last error,
// and the document's end fails with it.
BOOL EndPage(const PageContext& page) {
  const DWORD error = ErrorOf(FinishPage(page));
  if (error == ERROR_SUCCESS) return TRUE;
  page.pdev->DocumentError = error;
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  const PageContext page = PageContextOf(DevObjOf(surface));
  page.pdev->DocumentError = ERROR_SUCCESS;
  return ForwardToCore<HookPosition::StartDoc>(*page.pdev, surface, documentName, jobId);
}

BOOL DrvStartPage(SURFOBJ* surface) {
  DEVOBJ* devobj = DevObjOf(surface);
  const PageContext page = PageContextOf(devobj);
  // NativeResolution, BandTop, bounds, row table, seen segments, vector state, lists.
  if (!StartCaptureStores(page)) return FALSE;
  if (!CreateJobFiles(page.pdev)) return FALSE;
  if (page.settings.OsMajorVersion() == kWindowedOsMajor) {
    // The module of the plug-in: on the target the core's hOEM names the same module.
    page.pdev->ProgressWindow = CreateProgressWindow(TextModule(), devobj);
  }
  return ForwardToCore<HookPosition::StartPage>(*page.pdev, surface);
}

BOOL DrvStartBanding(SURFOBJ* surface, POINTL* bandOrigin) {
  const PageContext page = PageContextOf(DevObjOf(surface));
  return ForwardToCore<HookPosition::StartBanding>(*page.pdev, surface, bandOrigin);
}

BOOL DrvNextBand(SURFOBJ* surface, POINTL* bandOrigin) {
  const PageContext page = PageContextOf(DevObjOf(surface));
  const BOOL result = ForwardToCore<HookPosition::NextBand>(*page.pdev, surface, bandOrigin);
  if (result != FALSE && IsLastBand(bandOrigin)) return EndPage(page);
  return result;
}

BOOL DrvSendPage(SURFOBJ* surface) {
  const PageContext page = PageContextOf(DevObjOf(surface));
  const BOOL result = ForwardToCore<HookPosition::SendPage>(*page.pdev, surface);
  if (result != FALSE) return EndPage(page);
  return result;
}

BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  const PageContext page = PageContextOf(DevObjOf(surface));
  CloseAndDeleteJobFiles(page.pdev);
  const BOOL result = ForwardToCore<HookPosition::EndDoc>(*page.pdev, surface, flags);
  if (page.pdev->DocumentError == ERROR_SUCCESS) return result;
  SetLastError(page.pdev->DocumentError);
  return FALSE;
}

const DRVFN* PluginHookTable() {
  static const std::array<DRVFN, kHookCount> table = MakeHookTable({
      DrvCopyBits,
      DrvBitBlt,
      DrvStretchBlt,
      DrvStretchBltROP,
      DrvTextOut,
      DrvStrokePath,
      DrvStrokeAndFillPath,
      DrvLineTo,
      DrvStartPage,
      DrvSendPage,
      DrvStartDoc,
      DrvEndDoc,
      DrvNextBand,
      DrvStartBanding,
  });
  return table.data();
}

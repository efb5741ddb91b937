/*
 * Implements the interface through which the printer driver core calls the plug-in.
 * PublishDriverInterface takes a reference to the core's helper interface, which EnablePDEV passes
 * to each page context it creates; DisableDriver or the destructor gives the reference back.
 * EnableDriver hands over the hook table, and DisablePDEV destroys the context made by EnablePDEV.
 * ImageProcessing is the one method reported as implemented by name, and it works on the page
 * context of its device.
 */
#include "render/plugin/render_plugin.h"

#include <cstring>

#include "platform/error.h"
#include "render/capture/band_capture.h"
#include "render/page_context.h"
#include "render/plugin/document_hooks.h"
#include "settings/settings_devmode.h"
#include "settings/settings_record.h"

namespace {

constexpr ULONG kDriverVersion = 0x20000;

// Copies bytewise, so the caller's buffer need not be aligned for a DWORD.
void StoreDword(PVOID buffer, DWORD value) {
  std::memcpy(buffer, &value, sizeof value);
}

}  // namespace

RenderPlugin::~RenderPlugin() {
  if (DriverHelp != nullptr) DriverHelp->Release();
}

HRESULT RenderPlugin::PublishDriverInterface(IUnknown* driverInterface) {
  // The first interface is kept: a repeated call succeeds without a query, so no second reference
  // is taken that nothing would release.
  if (DriverHelp != nullptr) return S_OK;
  void* help = nullptr;
  if (driverInterface == nullptr ||
      FAILED(driverInterface->QueryInterface(IID_IPrintOemDriverUni, &help))) {
    DriverHelp = nullptr;
    return E_FAIL;
  }
  DriverHelp = static_cast<IPrintOemDriverUni*>(help);
  return S_OK;
}

HRESULT RenderPlugin::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  switch (mode) {
    case OEMGI_GETSIGNATURE:
    case OEMGI_GETVERSION:
      *needed = sizeof(DWORD);
      // needed is set before this check, so a caller can pass no buffer, learn that 4 bytes are
      // needed, and call again.
      if (size < sizeof(DWORD) || buffer == nullptr) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return E_FAIL;
      }
      StoreDword(buffer, mode == OEMGI_GETSIGNATURE ? kSettingsSignature : kSettingsVersion);
      return S_OK;
    // Reports the size but fails, and leaves the last error as it was.
    case OEMGI_GETPUBLISHERINFO:
      *needed = 8;
      return E_FAIL;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return E_FAIL;
  }
}

HRESULT RenderPlugin::DevMode(DWORD mode, POEMDMPARAM param) {
  return ::DevMode(mode, param);
}

HRESULT RenderPlugin::EnableDriver(DWORD, DWORD, DRVENABLEDATA* enableData) {
  if (enableData == nullptr) return E_FAIL;
  enableData->iDriverVersion = kDriverVersion;
  enableData->c = static_cast<ULONG>(kHookCount);
  // The structure's field is not const, hence the cast. The core receives a pointer to the table,
  // not a copy.
  enableData->pdrvfn = const_cast<DRVFN*>(PluginHookTable());
  return S_OK;
}

HRESULT RenderPlugin::DisableDriver() {
  if (DriverHelp != nullptr) {
    DriverHelp->Release();
    DriverHelp = nullptr;  // the destructor must not release it a second time
  }
  return S_OK;
}

HRESULT RenderPlugin::EnablePDEV(PDEVOBJ, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*,
                                 DRVENABLEDATA* coreFunctions, PDEVOEM* pdevOem) {
  OemPdev* pdev = CreatePageContext(coreFunctions, DriverHelp);
  // Stored on failure too, so the caller then finds null instead of an old value.
  if (pdevOem != nullptr) *pdevOem = pdev;
  return pdev != nullptr ? S_OK : E_FAIL;
}

HRESULT RenderPlugin::DisablePDEV(PDEVOBJ devobj) {
  if (devobj != nullptr) DestroyPageContext(static_cast<OemPdev*>(devobj->pdevOEM));
  return S_OK;
}

HRESULT RenderPlugin::ResetPDEV(PDEVOBJ, PDEVOBJ) {
  return S_OK;
}

HRESULT RenderPlugin::GetImplementedMethod(LPSTR methodName) {
  // The match is exact, including case and trailing blanks. S_FALSE is itself a success code, so
  // callers must compare with S_OK.
  return methodName != nullptr && std::strcmp(methodName, "ImageProcessing") == 0 ? S_OK : S_FALSE;
}

HRESULT RenderPlugin::DriverDMS(PVOID, PVOID, DWORD, PDWORD) {
  return S_OK;
}

HRESULT RenderPlugin::CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT*) {
  return E_NOTIMPL;
}

HRESULT RenderPlugin::ImageProcessing(PDEVOBJ devobj, PBYTE bits, PBITMAPINFOHEADER header, PBYTE,
                                      DWORD, PIPPARAMS params, PBYTE* result) {
  if (devobj != nullptr && header != nullptr && params != nullptr) {
    ::ImageProcessing(PageContextOf(devobj), bits, header, params);
  }
  // The result is the input buffer itself, even when a missing argument skipped the processing.
  if (result != nullptr) *result = bits;
  return S_OK;
}

HRESULT RenderPlugin::FilterGraphics(PDEVOBJ, PBYTE, DWORD) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, PBYTE, DWORD) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::MemoryUsage(PDEVOBJ, OEMMEMORYUSAGE*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::DownloadFontHeader(PDEVOBJ, UNIFONTOBJ*, DWORD*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::DownloadCharGlyph(PDEVOBJ, UNIFONTOBJ*, HGLYPH, PDWORD, DWORD*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::TTDownloadMethod(PDEVOBJ, UNIFONTOBJ*, DWORD*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::OutputCharStr(PDEVOBJ, UNIFONTOBJ*, DWORD, DWORD, PVOID) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::SendFontCmd(PDEVOBJ, UNIFONTOBJ*, FINVOCATION*) {
  return E_NOTIMPL;
}
HRESULT RenderPlugin::TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*,
                                      BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return E_NOTIMPL;
}

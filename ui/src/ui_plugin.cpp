/*
 * The methods through which the printer driver calls this user interface plug-in. Most of the work
 * is passed on: DEVMODE handling to a free function, and the two property sheet calls to
 * RunSheetCall with the page each one adds. Calls the plug-in doesn't take part in return
 * E_NOTIMPL, and event calls simply succeed. DriverHelp, obtained in PublishDriverInterface, is
 * held until destruction.
 */
#include "ui/ui_plugin.h"

#include <cstring>

#include "platform/error.h"
#include "settings/settings_devmode.h"
#include "settings/settings_record.h"
#include "ui/common_ui.h"
#include "ui/property_sheets.h"

namespace {

void StoreDword(PVOID buffer, DWORD value) {
  // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
  std::memcpy(buffer, &value, sizeof value);
}

}  // namespace

UiPlugin::~UiPlugin() {
  // Gives back the reference that QueryInterface added in PublishDriverInterface.
  if (DriverHelp != nullptr) DriverHelp->Release();
}

HRESULT UiPlugin::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  switch (mode) {
    case OEMGI_GETSIGNATURE:
    case OEMGI_GETVERSION:
    case OEMGI_GETPUBLISHERINFO:
      *needed = sizeof(DWORD);
      // The size is already stored, so a caller can ask with a null buffer, read 4 from needed and
      // call again with enough room.
      if (buffer == nullptr || size < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return E_FAIL;
      }
      // Reached only with a large enough buffer; a size query for this mode is answered like the
      // others.
      if (mode == OEMGI_GETPUBLISHERINFO) {
        *needed = 0;
        SetLastError(ERROR_NOT_SUPPORTED);
        return E_FAIL;
      }
      StoreDword(buffer, mode == OEMGI_GETSIGNATURE ? kSettingsSignature : kSettingsVersion);
      return S_OK;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return E_FAIL;
  }
}

HRESULT UiPlugin::DevMode(DWORD mode, POEMDMPARAM param) {
  // The leading :: selects the free function; without it the method would call itself.
  return ::DevMode(mode, param);
}

HRESULT UiPlugin::PublishDriverInterface(IUnknown* driverInterface) {
  // The first interface is kept, so a repeated call neither replaces it nor takes a second
  // reference.
  if (DriverHelp != nullptr) return S_OK;
  void* help = nullptr;
  if (driverInterface == nullptr ||
      FAILED(driverInterface->QueryInterface(IID_IPrintOemDriverUI, &help)) || help == nullptr) {
    DriverHelp = nullptr;
    return E_FAIL;
  }
  // QueryInterface has already added the reference, so no AddRef follows.
  DriverHelp = static_cast<IPrintOemDriverUI*>(help);
  return S_OK;
}

HRESULT UiPlugin::CommonUIProp(DWORD mode, POEMCUIPPARAM param) {
  if (param == nullptr || (mode != OEMCUIP_DOCPROP && mode != OEMCUIP_PRNPROP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return E_FAIL;
  }
  // Only the document properties have items to hide; printer properties are accepted unchanged.
  if (mode == OEMCUIP_DOCPROP) HideCoreDocumentItems(param->pDrvOptItems, param->cDrvOptItems);
  return S_OK;
}

HRESULT UiPlugin::DocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) {
  // Called once for each reason of the sheet's life; AddOutputPage runs only for the initial one.
  return RunSheetCall(sheet, param, AddOutputPage);
}

HRESULT UiPlugin::DevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) {
  return RunSheetCall(sheet, param, AddAboutPage);
}

HRESULT UiPlugin::DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) {
  // Tells the driver that the plug-in doesn't handle this call.
  return E_NOTIMPL;
}

HRESULT UiPlugin::DeviceCapabilities(POEMUIOBJ, HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW, PVOID,
                                     DWORD, DWORD*) {
  return E_NOTIMPL;
}

HRESULT UiPlugin::UpgradePrinter(DWORD, PBYTE) {
  return E_NOTIMPL;
}

HRESULT UiPlugin::PrinterEvent(LPWSTR, INT, DWORD, LPARAM) {
  // Events need no action here, and success lets the driver carry on.
  return S_OK;
}

HRESULT UiPlugin::DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) {
  return S_OK;
}

HRESULT UiPlugin::QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, PVOID, ULONG*,
                                    FLONG*) {
  return E_NOTIMPL;
}

HRESULT UiPlugin::FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) {
  return E_NOTIMPL;
}

HRESULT UiPlugin::UpdateExternalFonts(HANDLE, HANDLE, LPWSTR) {
  return E_NOTIMPL;
}

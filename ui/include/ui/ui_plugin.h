// The settings plug-in object that the driver core creates through the module's class
// factory and talks to through IPrintOemUI, and the factory itself.
#pragma once

#include "platform/com_object.h"
#include "platform/oem_ui.h"
#include "ui/module.h"

// The base class template ties the object to IPrintOemUI and its interface id. Every override must
// keep the interface's exact signature, since the driver core calls through that interface.
class UiPlugin final : public LqComObject<IPrintOemUI, IID_IPrintOemUI> {
 public:
  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override;
  HRESULT PublishDriverInterface(IUnknown* driverInterface) override;
  HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM param) override;
  HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) override;
  HRESULT DevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) override;
  HRESULT DevQueryPrintEx(POEMUIOBJ object, PDEVQUERYPRINT_INFO info, PDEVMODEW publicDevMode,
                          PVOID privateDevMode) override;
  // The capability's answer travels through result, apart from the HRESULT that tells how the call
  // itself went.
  HRESULT DeviceCapabilities(POEMUIOBJ object, HANDLE printer, LPWSTR deviceName, WORD capability,
                             PVOID output, PDEVMODEW publicDevMode, PVOID privateDevMode, DWORD old,
                             DWORD* result) override;
  HRESULT UpgradePrinter(DWORD level, PBYTE upgradeInfo) override;
  HRESULT PrinterEvent(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM param) override;
  HRESULT DriverEvent(DWORD driverEvent, DWORD level, LPBYTE driverInfo, LPARAM param) override;
  HRESULT QueryColorProfile(HANDLE printer, POEMUIOBJ object, PDEVMODEW publicDevMode,
                            PVOID privateDevMode, ULONG queryMode, PVOID profileData,
                            ULONG* profileSize, FLONG* profileFlags) override;
  HRESULT FontInstallerDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HRESULT UpdateExternalFonts(HANDLE printer, HANDLE heap, LPWSTR cartridges) override;

 private:
  // Being private, it stops other code from deleting a UiPlugin directly or placing one on the
  // stack; destruction has to come through the virtual destructor of the base.
  ~UiPlugin() override;

  // Null until an interface is stored. A raw pointer neither adds nor drops a COM reference by
  // itself, so the methods that set or clear it must keep the count balanced.
  IPrintOemDriverUI* DriverHelp = nullptr;
};

using UiPluginFactory = LqClassFactory<UiPlugin, ModuleLock>;

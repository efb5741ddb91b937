// The printer driver core's interfaces for a user-interface plug-in: IPrintOemUI, which the
// plug-in implements and the core calls in slot order, IPrintOemDriverUI, the core's helper
// interface that it publishes to the plug-in, and the parameter blocks of the calls that
// add pages and adjust the core's own options. Types that only pass through (device
// queries, colour profiles, driver upgrade data) stay opaque.
// IPrintOemDriverUI carries the core's three services by shape; the plug-in keeps the
// interface but calls none of them.
#pragma once

#include "platform/com.h"
#include "platform/compstui.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/unidrv.h"

// {ABCE80D7-9F46-11D1-882A-00C04FB961EC}: the class under which the core loads a
// user-interface plug-in.
inline constexpr CLSID CLSID_OEMUI = {
    0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
inline constexpr IID IID_IPrintOemUI = {
    0xC6A7A9D0, 0x774C, 0x11D1, {0x94, 0x7F, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
inline constexpr IID IID_IPrintOemDriverUI = {
    0x92B05D50, 0x78BC, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};

// CommonUIProp modes.
inline constexpr DWORD OEMCUIP_DOCPROP = 1;
inline constexpr DWORD OEMCUIP_PRNPROP = 2;

struct OEMUIOBJ;
using POEMUIOBJ = OEMUIOBJ*;
struct DEVQUERYPRINT_INFO;
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;
using FLONG = ULONG;

// The block of a CommonUIProp call: the core's option items of the sheet it builds.
struct OEMCUIPPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  LPWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DWORD dwFlags;
  POPTITEM pDrvOptItems;
  DWORD cDrvOptItems;
  POPTITEM pOEMOptItems;
  DWORD cOEMOptItems;
  PVOID pOEMUserData;
  PVOID OEMCUIPCallback;
};
using POEMCUIPPARAM = OEMCUIPPARAM*;

// The page parameter block: PROPSHEETUI_INFO::lParamInit of the sheet calls. pOEMDM is the
// plug-in's private DEVMODE part, which pages edit in place.
struct OEMUIPSPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  LPWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  PVOID pOEMUserData;
  DWORD dwFlags;
  PVOID pOemEntry;
};
using POEMUIPSPARAM = OEMUIPSPARAM*;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class IPrintOemDriverUI : public IUnknown {
 public:
  virtual HRESULT DrvGetDriverSetting(PVOID driverObject, LPCSTR feature, PVOID output, DWORD size,
                                      PDWORD needed, PDWORD options) = 0;
  virtual HRESULT DrvUpgradeRegistrySetting(HANDLE printer, LPCSTR feature, LPCSTR option) = 0;
  virtual HRESULT DrvUpdateUISetting(PVOID driverObject, PVOID optItem, DWORD previousSelection,
                                     DWORD mode) = 0;

 protected:
  ~IPrintOemDriverUI() = default;
};

// Slots 0..2 are IUnknown's; 3..16 follow in this order.
class IPrintOemUI : public IUnknown {
 public:
  virtual HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT DevMode(DWORD mode, POEMDMPARAM param) = 0;
  virtual HRESULT PublishDriverInterface(IUnknown* driverInterface) = 0;
  virtual HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM param) = 0;
  virtual HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) = 0;
  virtual HRESULT DevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM param) = 0;
  virtual HRESULT DevQueryPrintEx(POEMUIOBJ object, PDEVQUERYPRINT_INFO info,
                                  PDEVMODEW publicDevMode, PVOID privateDevMode) = 0;
  virtual HRESULT DeviceCapabilities(POEMUIOBJ object, HANDLE printer, LPWSTR deviceName,
                                     WORD capability, PVOID output, PDEVMODEW publicDevMode,
                                     PVOID privateDevMode, DWORD old, DWORD* result) = 0;
  virtual HRESULT UpgradePrinter(DWORD level, PBYTE upgradeInfo) = 0;
  virtual HRESULT PrinterEvent(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM param) = 0;
  virtual HRESULT DriverEvent(DWORD driverEvent, DWORD level, LPBYTE driverInfo, LPARAM param) = 0;
  virtual HRESULT QueryColorProfile(HANDLE printer, POEMUIOBJ object, PDEVMODEW publicDevMode,
                                    PVOID privateDevMode, ULONG queryMode, PVOID profileData,
                                    ULONG* profileSize, FLONG* profileFlags) = 0;
  virtual HRESULT FontInstallerDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual HRESULT UpdateExternalFonts(HANDLE printer, HANDLE heap, LPWSTR cartridges) = 0;

 protected:
  ~IPrintOemUI() = default;
};
#pragma GCC diagnostic pop

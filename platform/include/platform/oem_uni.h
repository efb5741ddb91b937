// The printer driver core's interfaces for a rendering plug-in: IPrintOemUni, which the
// plug-in implements and the core calls in slot order, and IPrintOemDriverUni, the core's
// service interface that it publishes to the plug-in. Types that only pass through
// (fonts downloaded by the core, memory-usage and command records) stay opaque.
// IPrintOemDriverUni carries the two services a host is asked for; the plug-in keeps the
// interface but calls none of them.
#pragma once

#include "platform/com.h"
#include "platform/ddi.h"
#include "platform/types.h"
#include "platform/unidrv.h"

// {6D6ABF26-9F38-11D1-882A-00C04FB961EC}: the class under which the core loads a
// rendering plug-in.
inline constexpr CLSID CLSID_OEMRENDER = {
    0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
inline constexpr IID IID_IPrintOemUni = {
    0xD67EBBF0, 0x78BF, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
inline constexpr IID IID_IPrintOemDriverUni = {
    0xD67EBBF1, 0x78BF, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};

// Driver versions in DRVENABLEDATA.
inline constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
inline constexpr ULONG PRINTER_OEMINTF_VERSION = 0x00010000;

struct DEVINFO;
struct UNIFONTOBJ;
struct OEMMEMORYUSAGE;
struct FINVOCATION;
using HGLYPH = ULONG;
using PDEVOEM = void*;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class IPrintOemDriverUni : public IUnknown {
 public:
  virtual HRESULT DrvGetDriverSetting(PVOID devobj, LPCSTR feature, PVOID output, DWORD size,
                                      PDWORD needed, PDWORD options) = 0;
  virtual HRESULT DrvWriteSpoolBuf(PDEVOBJ devobj, PVOID buffer, DWORD size, DWORD* written) = 0;

 protected:
  ~IPrintOemDriverUni() = default;
};

// Slots 0..2 are IUnknown's; 3..25 follow in this order.
class IPrintOemUni : public IUnknown {
 public:
  virtual HRESULT PublishDriverInterface(IUnknown* driverInterface) = 0;
  virtual HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT DevMode(DWORD mode, POEMDMPARAM param) = 0;
  virtual HRESULT EnableDriver(DWORD version, DWORD size, DRVENABLEDATA* enableData) = 0;
  virtual HRESULT DisableDriver() = 0;
  virtual HRESULT EnablePDEV(PDEVOBJ devobj, LPWSTR printerName, ULONG patternCount,
                             HSURF* patterns, ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize,
                             DEVINFO* devInfo, DRVENABLEDATA* coreFunctions, PDEVOEM* pdevOem) = 0;
  virtual HRESULT DisablePDEV(PDEVOBJ devobj) = 0;
  virtual HRESULT ResetPDEV(PDEVOBJ oldDevobj, PDEVOBJ newDevobj) = 0;
  virtual HRESULT GetImplementedMethod(LPSTR methodName) = 0;
  virtual HRESULT DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) = 0;
  virtual HRESULT CommandCallback(PDEVOBJ devobj, DWORD command, DWORD count, PDWORD params,
                                  INT* result) = 0;
  virtual HRESULT ImageProcessing(PDEVOBJ devobj, PBYTE bits, PBITMAPINFOHEADER header,
                                  PBYTE colorTable, DWORD callbackId, PIPPARAMS params,
                                  PBYTE* result) = 0;
  virtual HRESULT FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) = 0;
  virtual HRESULT Compression(PDEVOBJ devobj, PBYTE input, PBYTE output, DWORD inputLength,
                              DWORD outputLength, INT* result) = 0;
  virtual HRESULT HalftonePattern(PDEVOBJ devobj, PBYTE pattern, DWORD width, DWORD height,
                                  DWORD patternId, PBYTE resource, DWORD resourceSize) = 0;
  virtual HRESULT MemoryUsage(PDEVOBJ devobj, OEMMEMORYUSAGE* usage) = 0;
  virtual HRESULT TTYGetInfo(PDEVOBJ devobj, DWORD info, PVOID output, DWORD size,
                             DWORD* needed) = 0;
  virtual HRESULT DownloadFontHeader(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD* result) = 0;
  virtual HRESULT DownloadCharGlyph(PDEVOBJ devobj, UNIFONTOBJ* font, HGLYPH glyph, PDWORD width,
                                    DWORD* result) = 0;
  virtual HRESULT TTDownloadMethod(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD* result) = 0;
  virtual HRESULT OutputCharStr(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD type, DWORD count,
                                PVOID glyphs) = 0;
  virtual HRESULT SendFontCmd(PDEVOBJ devobj, UNIFONTOBJ* font, FINVOCATION* invocation) = 0;
  virtual HRESULT TextOutAsBitmap(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                                  RECTL* extra, RECTL* opaque, BRUSHOBJ* foreground,
                                  BRUSHOBJ* opaqueBrush, POINTL* origin, MIX mix) = 0;

 protected:
  ~IPrintOemUni() = default;
};
#pragma GCC diagnostic pop

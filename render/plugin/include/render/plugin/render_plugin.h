// The rendering plug-in object that the driver core creates through the module's class
// factory and talks to through IPrintOemUni, and the factory itself.
#pragma once

#include "platform/com_object.h"
#include "platform/oem_uni.h"

// The module's lock count, changed by LockServer.
extern LqServerLock ModuleLock;

// The core reaches the object only through the virtual functions of IPrintOemUni, so each
// signature has to match the interface exactly. EnableDriver supplies the hooks for the driver,
// while EnablePDEV and DisablePDEV bracket the life of one device.
class RenderPlugin final : public LqComObject<IPrintOemUni, IID_IPrintOemUni> {
 public:
  // The core passes a plain IUnknown, so the helper interface has to be queried from it.
  HRESULT PublishDriverInterface(IUnknown* driverInterface) override;
  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override;
  // The core uses the hook table after this call has returned. PluginHookTable hands out a
  // function-local static array, whose address stays valid.
  HRESULT EnableDriver(DWORD version, DWORD size, DRVENABLEDATA* enableData) override;
  HRESULT DisableDriver() override;
  // coreFunctions lists the core's own drawing functions, which a page context needs for
  // forwarding. The pointer returned through pdevOem comes back as pdevOEM in the DEVOBJ, where
  // PageContextOf picks it up.
  HRESULT EnablePDEV(PDEVOBJ devobj, LPWSTR printerName, ULONG patternCount, HSURF* patterns,
                     ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo,
                     DRVENABLEDATA* coreFunctions, PDEVOEM* pdevOem) override;
  HRESULT DisablePDEV(PDEVOBJ devobj) override;
  // Both devices exist during this call, so state that must survive a change of settings has to be
  // carried from the old one to the new.
  HRESULT ResetPDEV(PDEVOBJ oldDevobj, PDEVOBJ newDevobj) override;
  HRESULT GetImplementedMethod(LPSTR methodName) override;
  HRESULT DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT CommandCallback(PDEVOBJ devobj, DWORD command, DWORD count, PDWORD params,
                          INT* result) override;
  HRESULT ImageProcessing(PDEVOBJ devobj, PBYTE bits, PBITMAPINFOHEADER header, PBYTE colorTable,
                          DWORD callbackId, PIPPARAMS params, PBYTE* result) override;
  HRESULT FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) override;
  HRESULT Compression(PDEVOBJ devobj, PBYTE input, PBYTE output, DWORD inputLength,
                      DWORD outputLength, INT* result) override;
  HRESULT HalftonePattern(PDEVOBJ devobj, PBYTE pattern, DWORD width, DWORD height, DWORD patternId,
                          PBYTE resource, DWORD resourceSize) override;
  HRESULT MemoryUsage(PDEVOBJ devobj, OEMMEMORYUSAGE* usage) override;
  HRESULT TTYGetInfo(PDEVOBJ devobj, DWORD info, PVOID output, DWORD size, DWORD* needed) override;
  HRESULT DownloadFontHeader(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD* result) override;
  HRESULT DownloadCharGlyph(PDEVOBJ devobj, UNIFONTOBJ* font, HGLYPH glyph, PDWORD width,
                            DWORD* result) override;
  HRESULT TTDownloadMethod(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD* result) override;
  HRESULT OutputCharStr(PDEVOBJ devobj, UNIFONTOBJ* font, DWORD type, DWORD count,
                        PVOID glyphs) override;
  HRESULT SendFontCmd(PDEVOBJ devobj, UNIFONTOBJ* font, FINVOCATION* invocation) override;
  HRESULT TextOutAsBitmap(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                          RECTL* extra, RECTL* opaque, BRUSHOBJ* foreground, BRUSHOBJ* opaqueBrush,
                          POINTL* origin, MIX mix) override;

 private:
  // Private, so no outside code can delete the object or place it on the stack.
  ~RenderPlugin() override;

  // Null until the core publishes its interface. CreatePageContext copies the pointer into the
  // page record, so it must stay valid as long as such records use it.
  IPrintOemDriverUni* DriverHelp = nullptr;
};

using RenderPluginFactory = LqClassFactory<RenderPlugin, ModuleLock>;

// The fourteen DDI functions the rendering plug-in hooks, in the order of its hook table.
// A position in this table is also the position of the core's own function in
// OemPdev::DriverHooks, through which a hook passes a call on.
#pragma once

#include <array>
#include <cstddef>

#include "platform/ddi.h"
#include "render/oem_pdev.h"

enum class HookPosition : std::size_t {
  CopyBits = 0,
  BitBlt = 1,
  StretchBlt = 2,
  StretchBltROP = 3,
  TextOut = 4,
  StrokePath = 5,
  StrokeAndFillPath = 6,
  LineTo = 7,
  StartPage = 8,
  SendPage = 9,
  StartDoc = 10,
  EndDoc = 11,
  NextBand = 12,
  StartBanding = 13,
};

inline constexpr std::array<ULONG, kHookCount> kHookFunctionIndexes = {
    INDEX_DrvCopyBits,  INDEX_DrvBitBlt,       INDEX_DrvStretchBlt,        INDEX_DrvStretchBltROP,
    INDEX_DrvTextOut,   INDEX_DrvStrokePath,   INDEX_DrvStrokeAndFillPath, INDEX_DrvLineTo,
    INDEX_DrvStartPage, INDEX_DrvSendPage,     INDEX_DrvStartDoc,          INDEX_DrvEndDoc,
    INDEX_DrvNextBand,  INDEX_DrvStartBanding,
};

// The DDI signature of each hooked function.
using DrvCopyBitsFn = BOOL (*)(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate,
                               RECTL* destRect, POINTL* srcPoint);
using DrvBitBltFn = BOOL (*)(SURFOBJ* target, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                             XLATEOBJ* xlate, RECTL* targetRect, POINTL* srcPoint,
                             POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
using DrvStretchBltFn = BOOL (*)(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                                 XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                 POINTL* halftoneOrigin, RECTL* destRect, RECTL* srcRect,
                                 POINTL* maskPoint, ULONG mode);
using DrvStretchBltROPFn = BOOL (*)(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                                    XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                    POINTL* halftoneOrigin, RECTL* destRect, RECTL* srcRect,
                                    POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4);
using DrvTextOutFn = BOOL (*)(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                              RECTL* extraRect, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                              BRUSHOBJ* opaqueBrush, POINTL* origin, MIX mix);
using DrvStrokePathFn = BOOL (*)(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip,
                                 XFORMOBJ* transform, BRUSHOBJ* brush, POINTL* brushOrigin,
                                 LINEATTRS* lineAttributes, MIX mix);
using DrvStrokeAndFillPathFn = BOOL (*)(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip,
                                        XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                                        LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush,
                                        POINTL* brushOrigin, MIX fillMix, FLONG options);
using DrvLineToFn = BOOL (*)(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1,
                             LONG x2, LONG y2, RECTL* bounds, MIX mix);
using DrvStartPageFn = BOOL (*)(SURFOBJ* surface);
using DrvSendPageFn = BOOL (*)(SURFOBJ* surface);
using DrvStartDocFn = BOOL (*)(SURFOBJ* surface, LPWSTR documentName, DWORD jobId);
using DrvEndDocFn = BOOL (*)(SURFOBJ* surface, FLONG flags);
using DrvNextBandFn = BOOL (*)(SURFOBJ* surface, POINTL* bandOrigin);
using DrvStartBandingFn = BOOL (*)(SURFOBJ* surface, POINTL* bandOrigin);

template <HookPosition P>
struct HookSignature;
template <>
struct HookSignature<HookPosition::CopyBits> {
  using type = DrvCopyBitsFn;
};
template <>
struct HookSignature<HookPosition::BitBlt> {
  using type = DrvBitBltFn;
};
template <>
struct HookSignature<HookPosition::StretchBlt> {
  using type = DrvStretchBltFn;
};
template <>
struct HookSignature<HookPosition::StretchBltROP> {
  using type = DrvStretchBltROPFn;
};
template <>
struct HookSignature<HookPosition::TextOut> {
  using type = DrvTextOutFn;
};
template <>
struct HookSignature<HookPosition::StrokePath> {
  using type = DrvStrokePathFn;
};
template <>
struct HookSignature<HookPosition::StrokeAndFillPath> {
  using type = DrvStrokeAndFillPathFn;
};
template <>
struct HookSignature<HookPosition::LineTo> {
  using type = DrvLineToFn;
};
template <>
struct HookSignature<HookPosition::StartPage> {
  using type = DrvStartPageFn;
};
template <>
struct HookSignature<HookPosition::SendPage> {
  using type = DrvSendPageFn;
};
template <>
struct HookSignature<HookPosition::StartDoc> {
  using type = DrvStartDocFn;
};
template <>
struct HookSignature<HookPosition::EndDoc> {
  using type = DrvEndDocFn;
};
template <>
struct HookSignature<HookPosition::NextBand> {
  using type = DrvNextBandFn;
};
template <>
struct HookSignature<HookPosition::StartBanding> {
  using type = DrvStartBandingFn;
};

// The plug-in's own hook functions, one per table entry, typed so that each has the
// signature of the function it replaces.
struct PluginHooks {
  DrvCopyBitsFn copyBits;
  DrvBitBltFn bitBlt;
  DrvStretchBltFn stretchBlt;
  DrvStretchBltROPFn stretchBltROP;
  DrvTextOutFn textOut;
  DrvStrokePathFn strokePath;
  DrvStrokeAndFillPathFn strokeAndFillPath;
  DrvLineToFn lineTo;
  DrvStartPageFn startPage;
  DrvSendPageFn sendPage;
  DrvStartDocFn startDoc;
  DrvEndDocFn endDoc;
  DrvNextBandFn nextBand;
  DrvStartBandingFn startBanding;
};

// The table handed to the core: each hook under its function index, in table order.
std::array<DRVFN, kHookCount> MakeHookTable(const PluginHooks& hooks);

// The core's function at a table position as its own type, or null.
template <HookPosition P>
typename HookSignature<P>::type CoreHook(const OemPdev& pdev) {
  return reinterpret_cast<typename HookSignature<P>::type>(
      pdev.DriverHooks[static_cast<std::size_t>(P)]);
}

// Passes a hooked call on to the core's own function with exactly the arguments received and
// returns its result. A core without that function cannot do the work: FALSE.
template <HookPosition P, typename... Args>
BOOL ForwardToCore(const OemPdev& pdev, Args... args) {
  typename HookSignature<P>::type core = CoreHook<P>(pdev);
  if (core == nullptr) return FALSE;
  return core(args...);
}

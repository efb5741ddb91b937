// The display driver interface as the printer driver core shows it to a rendering plug-in:
// the function table a driver hands over (DRVFN, DRVENABLEDATA and the function indexes of
// the hooks the plug-in takes), the core's per-device object (DEVOBJ) and the drawing
// objects the hooks receive. Only the members the plug-in reads are given meaning; the
// print host fills them.
//
// Path enumeration belongs to whoever owns the path (the print host, or a test): a PATHOBJ
// carries a table of its owner's functions, and PATHOBJ_vEnumStart, PATHOBJ_bEnum and
// PATHOBJ_vGetBounds dispatch through it, so the plug-in needs no code of the owner.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

using FLONG = ULONG;
using FIX = LONG;  // 28.4 fixed point
using ROP4 = ULONG;
using MIX = ULONG;
using DHPDEV = void*;
using DHSURF = void*;
using HSURF = HANDLE;
using HDEV = HANDLE;

// A driver entry point as the core stores it; callers cast it back to the function's own
// type. void (*)() is the type every function pointer may be cast to and from.
using PFN = void (*)();

struct POINTL {
  LONG x;
  LONG y;
};

struct SIZEL {
  LONG cx;
  LONG cy;
};

struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINTFIX {
  FIX x;
  FIX y;
};

struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};

// Function indexes of the DDI functions the rendering plug-in hooks.
inline constexpr ULONG INDEX_DrvStrokePath = 14;
inline constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
inline constexpr ULONG INDEX_DrvBitBlt = 18;
inline constexpr ULONG INDEX_DrvCopyBits = 19;
inline constexpr ULONG INDEX_DrvStretchBlt = 20;
inline constexpr ULONG INDEX_DrvTextOut = 23;
inline constexpr ULONG INDEX_DrvLineTo = 31;
inline constexpr ULONG INDEX_DrvSendPage = 32;
inline constexpr ULONG INDEX_DrvStartPage = 33;
inline constexpr ULONG INDEX_DrvEndDoc = 34;
inline constexpr ULONG INDEX_DrvStartDoc = 35;
inline constexpr ULONG INDEX_DrvStartBanding = 57;
inline constexpr ULONG INDEX_DrvNextBand = 58;
inline constexpr ULONG INDEX_DrvStretchBltROP = 69;

struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;  // entries in pdrvfn
  DRVFN* pdrvfn;
};

// The core's object for one device context. pdevOEM is the plug-in's own record; pOEMDM
// points at the plug-in's private DEVMODE part (raw bytes, no alignment promised).
struct DEVOBJ {
  DWORD dwSize;
  void* pdevOEM;
  void* pDrvProcs;
  HANDLE hEngine;
  HANDLE hPrinter;
  HANDLE hOEM;  // the plug-in's module
  PDEVMODEW pPublicDM;
  void* pOEMDM;
};
using PDEVOBJ = DEVOBJ*;

// A drawing surface. For a printer surface dhpdev is the core's DEVOBJ.
struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  void* pvBits;
  void* pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

inline DEVOBJ* DevObjOf(const SURFOBJ* surface) {
  return surface == nullptr ? nullptr : static_cast<DEVOBJ*>(surface->dhpdev);
}

struct BRUSHOBJ {
  ULONG iSolidColor;  // 0x00BBGGRR for a solid brush
  void* pvRbrush;
  FLONG flColorType;
};

inline constexpr BYTE DC_TRIVIAL = 0;
inline constexpr BYTE DC_RECT = 1;
inline constexpr BYTE DC_COMPLEX = 3;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};

struct GLYPHPOS;

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;  // the string's characters, cGlyphs of them
};

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;  // widest glyph in device pixels
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZEL sizLogResPpi;
  ULONG ulStyleSize;
  void* pvConsumer;
  void* pvProducer;
};

// Objects the hooks pass on to the core untouched.
struct XLATEOBJ;
struct XFORMOBJ;
struct COLORADJUSTMENT;
struct LINEATTRS;

inline constexpr FLONG PD_BEGINSUBPATH = 0x00000001;
inline constexpr FLONG PD_ENDSUBPATH = 0x00000002;
inline constexpr FLONG PD_RESETSTYLE = 0x00000004;
inline constexpr FLONG PD_CLOSEFIGURE = 0x00000008;
inline constexpr FLONG PD_BEZIERS = 0x00000010;

// Fill rules of DrvStrokeAndFillPath's flOptions.
inline constexpr FLONG FP_ALTERNATEMODE = 0x00000001;
inline constexpr FLONG FP_WINDINGMODE = 0x00000002;

// One chunk of a path's points.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

struct PATHOBJ;

// The path owner's functions. bEnum fills one chunk and returns TRUE while more chunks follow.
struct LqPathEnumerator {
  void (*enumStart)(PATHOBJ* path);
  BOOL (*enumNext)(PATHOBJ* path, PATHDATA* data);
  void (*getBounds)(PATHOBJ* path, RECTFX* bounds);
};

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
  const LqPathEnumerator* lqEnumerator;  // the owner's functions
  void* lqOwner;                         // the owner's state, for its functions
};

inline void PATHOBJ_vEnumStart(PATHOBJ* path) {
  path->lqEnumerator->enumStart(path);
}

inline BOOL PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data) {
  return path->lqEnumerator->enumNext(path, data);
}

inline void PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds) {
  path->lqEnumerator->getBounds(path, bounds);
}

// The header of a band bitmap handed to ImageProcessing (in memory, not a stored format).
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct IPPARAMS {
  DWORD dwSize;
  POINTL ptOffset;  // the band's position on the page
  LPSTR pHalftoneOption;
  BOOL bBanding;
  BOOL bBlankBand;  // nothing was drawn into this band
};
using PIPPARAMS = IPPARAMS*;

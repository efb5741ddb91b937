// The signatures of the DDI functions a rendering plug-in may hook, as the core calls them.
#pragma once

#include "platform/ddi.h"

using DrvCopyBitsFn = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
using DrvBitBltFn = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                             POINTL*, BRUSHOBJ*, POINTL*, ROP4);
using DrvStretchBltFn = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                                 COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG);
using DrvStretchBltROPFn = BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                                    COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG,
                                    BRUSHOBJ*, DWORD);
using DrvTextOutFn = BOOL (*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                              BRUSHOBJ*, POINTL*, MIX);
using DrvStrokePathFn = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*,
                                 LINEATTRS*, MIX);
using DrvStrokeAndFillPathFn = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*,
                                        LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG);
using DrvLineToFn = BOOL (*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX);
using DrvStartPageFn = BOOL (*)(SURFOBJ*);
using DrvSendPageFn = BOOL (*)(SURFOBJ*);
using DrvStartDocFn = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using DrvEndDocFn = BOOL (*)(SURFOBJ*, FLONG);
using DrvNextBandFn = BOOL (*)(SURFOBJ*, POINTL*);
using DrvStartBandingFn = BOOL (*)(SURFOBJ*, POINTL*);

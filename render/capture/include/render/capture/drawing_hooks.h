// The eight drawing hooks. The core replays a page once per band, in band coordinates; the
// hooks file everything in page pixels and record each object once.
//
// Strokes (DrvStrokePath, DrvLineTo) of a layer in AUTO or VECT mode become vector paths and
// line segments; the core never draws a stroke. Bitmaps, text and fills are recorded as
// raster rectangles and passed on to the core, which draws them into the band, when layer
// 0 is in AUTO, RAST or GRADE mode; otherwise they are dropped (TRUE, nothing drawn).
// When the heap runs short a record is dropped: the page is marked (OutOfMemory) so that it
// makes no job, and the hook answers FALSE without passing the call on.
#pragma once

#include "render/hook_table.h"

BOOL DrvCopyBits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* destRect,
                 POINTL* srcPoint);
BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               RECTL* targetRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
               POINTL* brushOrigin, ROP4 rop4);
BOOL DrvStretchBlt(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, RECTL* destRect,
                   RECTL* srcRect, POINTL* maskPoint, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, RECTL* destRect,
                      RECTL* srcRect, POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4);
BOOL DrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRect,
                RECTL* opaqueRect, BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush, POINTL* origin,
                MIX mix);
BOOL DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                   BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttributes, MIX mix);
BOOL DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                          BRUSHOBJ* strokeBrush, LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush,
                          POINTL* brushOrigin, MIX fillMix, FLONG options);
BOOL DrvLineTo(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* bounds, MIX mix);

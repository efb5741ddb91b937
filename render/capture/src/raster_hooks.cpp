// Bitmaps, text and fills: their rectangles are recorded and the core draws them.
#include <cstdint>
#include <cstdlib>

#include "hook_page.h"
#include "page_pixels.h"
#include "render/capture/drawing_hooks.h"
#include "render/capture/raster_rects.h"

namespace {

// The rectangle between two corners in page pixels, whichever way round they are given.
RasterRect RectBetween(const OemPdev& pdev, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                       std::int64_t y2) {
  // With BandTop 1000, corners (30, 50) and (10, 20) give x 10, y 1020, width 20 and height 30.
  // Only the position takes BandTop. The differences are taken in 64 bits, so extreme coordinates
  // cannot overflow before they are saturated.
  return {SaturateToInt(std::min(x1, x2)), PageY(pdev, std::min(y1, y2)),
          SaturateToInt(std::llabs(x2 - x1)), SaturateToInt(std::llabs(y2 - y1))};
}

// False when the rectangle could not be kept.
bool RecordRect(const PageContext& page, const RECTL* rect) {
  // No rectangle is not a failure: the hook still passes the call on.
  if (rect == nullptr) return true;
  // In page pixels an object replayed in a later band gives the same rectangle again, which
  // AddRasterRect drops.
  return AddRasterRect(page.pdev,
                       RectBetween(*page.pdev, rect->left, rect->top, rect->right, rect->bottom));
}

// The core receives a blank as a string of one glyph; it would only engrave nothing.
bool IsSingleBlank(const STROBJ* string) {
  // Without the characters the string cannot be recognised as a blank and is treated as text.
  return string != nullptr && string->cGlyphs == 1 && string->pwszOrg != nullptr &&
         string->pwszOrg[0] == u' ';
}

// The text's area widened by an eighth of the widest glyph on either side, so that glyphs
// overhanging their cell are engraved whole.
bool RecordText(const PageContext& page, const STROBJ* string, const FONTOBJ* font,
                const CLIPOBJ* clip) {
  // The clip's bounds take precedence; the string's background box serves only when there is no
  // clip. With neither, nothing is recorded and the text still goes to the core.
  const RECTL* area = clip != nullptr     ? &clip->rclBounds
                      : string != nullptr ? &string->rclBkGround
                                          : nullptr;
  if (area == nullptr) return true;
  // Without a font the area is not widened.
  const std::int64_t widest = font != nullptr ? std::int64_t{font->cxMax} : 0;
  RasterRect rect = RectBetween(*page.pdev, area->left, area->top, area->right, area->bottom);
  rect.x = SaturateToInt(std::int64_t{rect.x} - widest / 8);
  // A quarter makes up for the eighth that x moved left and adds an eighth on the right: a widest
  // glyph of 40 moves x by 5 and widens the box by 10.
  rect.width = SaturateToInt(std::int64_t{rect.width} + widest / 4);
  return AddRasterRect(page.pdev, rect);
}

}  // namespace

// The other hooks here follow the same order: find the page, test layer 0's mode, record the
// rectangle, then forward the call with its arguments unchanged.
BOOL DrvCopyBits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* destRect,
                 POINTL* srcPoint) {
  const DEVOBJ* device = PageDevice(dest);
  // The page context is read from the device, so this test has to come first.
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  // TRUE tells the core that the call is done, so it does not try to draw the object another way.
  if (!KeepsRasterObjects(page)) return TRUE;
  // Recording comes before forwarding, so an object whose rectangle was lost is not drawn into the
  // band either.
  if (!RecordRect(page, destRect)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::CopyBits>(*page.pdev, dest, src, clip, xlate, destRect,
                                               srcPoint);
}

// The whole target rectangle is recorded whatever rop4 and clip say, so it may be larger than the
// area that changes.
BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               RECTL* targetRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
               POINTL* brushOrigin, ROP4 rop4) {
  const DEVOBJ* device = PageDevice(target);
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  if (!KeepsRasterObjects(page)) return TRUE;
  if (!RecordRect(page, targetRect)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::BitBlt>(*page.pdev, target, src, mask, clip, xlate, targetRect,
                                             srcPoint, maskPoint, brush, brushOrigin, rop4);
}

// Only destRect is recorded, as srcRect is in the source bitmap's coordinates. A mirrored blit may
// give its corners in reverse order, which RectBetween puts right.
BOOL DrvStretchBlt(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, RECTL* destRect,
                   RECTL* srcRect, POINTL* maskPoint, ULONG mode) {
  const DEVOBJ* device = PageDevice(dest);
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  if (!KeepsRasterObjects(page)) return TRUE;
  if (!RecordRect(page, destRect)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::StretchBlt>(*page.pdev, dest, src, mask, clip, xlate,
                                                 colorAdjust, halftoneOrigin, destRect, srcRect,
                                                 maskPoint, mode);
}

// Recorded just as in DrvStretchBlt; brush and rop4 matter only to the core.
BOOL DrvStretchBltROP(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, RECTL* destRect,
                      RECTL* srcRect, POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4) {
  const DEVOBJ* device = PageDevice(dest);
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  if (!KeepsRasterObjects(page)) return TRUE;
  if (!RecordRect(page, destRect)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::StretchBltROP>(*page.pdev, dest, src, mask, clip, xlate,
                                                    colorAdjust, halftoneOrigin, destRect, srcRect,
                                                    maskPoint, mode, brush, rop4);
}

BOOL DrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRect,
                RECTL* opaqueRect, BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush, POINTL* origin,
                MIX mix) {
  const DEVOBJ* device = PageDevice(surface);
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  // The blank is dropped before RecordText, so it neither enlarges the raster area nor joins
  // rectangles beside it.
  if (!KeepsRasterObjects(page) || IsSingleBlank(string)) return TRUE;
  // extraRect and opaqueRect do not enter the record; they are only passed on.
  if (!RecordText(page, string, font, clip)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::TextOut>(*page.pdev, surface, string, font, clip, extraRect,
                                              opaqueRect, foreBrush, opaqueBrush, origin, mix);
}

// The outline goes to the core together with the fill and makes no vector path, so layer 0 decides
// even when the stroke brush has another layer's colour.
BOOL DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                          BRUSHOBJ* strokeBrush, LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush,
                          POINTL* brushOrigin, MIX fillMix, FLONG options) {
  const DEVOBJ* device = PageDevice(surface);
  if (device == nullptr) return FALSE;
  const PageContext page = PageContextOf(device);
  if (!KeepsRasterObjects(page)) return TRUE;
  // The clip's bounds stand for the path's extent, which is not worked out here. On a null clip
  // the call is forwarded without a rectangle.
  if (clip != nullptr && !RecordRect(page, &clip->rclBounds)) return LoseDrawing(page.pdev);
  return ForwardToCore<HookPosition::StrokeAndFillPath>(*page.pdev, surface, path, clip, transform,
                                                        strokeBrush, lineAttributes, fillBrush,
                                                        brushOrigin, fillMix, options);
}

// Strokes become vector geometry and are never drawn.
#include <cstddef>

#include "hook_page.h"
#include "page_pixels.h"
#include "platform/heap.h"
#include "render/capture/drawing_bounds.h"
#include "render/capture/drawing_hooks.h"
#include "render/capture/layer_from_color.h"
#include "render/capture/seen_segments.h"
#include "subpath_points.h"

namespace {

// Points are converted in batches, so a chunk of any size needs no allocation of its own.
constexpr std::size_t kBatch = 64;

bool AppendChunk(const OemPdev& pdev, const PATHDATA& chunk, SubpathPoints& subpath) {
  PagePoint batch[kBatch];
  for (std::size_t done = 0; done < chunk.count;) {
    std::size_t n = 0;
    for (; n < kBatch && done + n < chunk.count; ++n) {
      batch[n] = PagePointOfFix(pdev, chunk.pptfx[done + n]);
    }
    if (!subpath.Append(batch, n)) return false;
    done += n;
  }
  return true;
}

// False when a subpath was lost to the heap, or when the chunk's key could not be
// remembered: a later band would then deliver the chunk a second time.
bool CaptureChunk(const PageContext& page, INT layer, const PATHDATA& chunk,
                  SubpathPoints& subpath) {
  OemPdev* pdev = page.pdev;
  if (chunk.count == 0 || chunk.pptfx == nullptr) return true;
  const POINTFIX& first = chunk.pptfx[0];
  // Above the band: an earlier band delivered it. In the first band nothing lies above it
  // but the outside of the page, which is recorded as given.
  if (first.y < 0 && pdev->BandTop > 0) return true;
  // A chunk of one point has no second point; it is known by the point alone.
  const POINTFIX& second = chunk.count > 1 ? chunk.pptfx[1] : first;
  const PagePoint a = PagePointOfFix(*pdev, first);
  const PagePoint b = PagePointOfFix(*pdev, second);
  const SegmentKey key = RememberSegment(pdev, {a.x, a.y, b.x, b.y});
  if (key == SegmentKey::Seen) return true;
  bool kept = key == SegmentKey::Remembered;
  if ((chunk.flags & PD_BEGINSUBPATH) != 0) {
    kept = subpath.Flush(page, layer) && kept;
    subpath.Begin();
  }
  kept = AppendChunk(*pdev, chunk, subpath) && kept;
  if ((chunk.flags & PD_CLOSEFIGURE) != 0) kept = subpath.Close() && kept;
  return kept;
}

// False when any part of the path could not be kept.
bool CapturePath(const PageContext& page, INT layer, PATHOBJ* path) {
  OemPdev* pdev = page.pdev;
  RECTFX box{};
  PATHOBJ_vGetBounds(path, &box);
  GrowDrawingBounds(pdev->Bounds, {PixelOfFix(box.xLeft), PageY(*pdev, PixelOfFix(box.yTop)),
                                   PixelOfFix(box.xRight), PageY(*pdev, PixelOfFix(box.yBottom))});
  SubpathPoints subpath(pdev->Heap);
  bool kept = true;
  PATHOBJ_vEnumStart(path);
  for (BOOL more = TRUE; more;) {
    PATHDATA chunk{};
    more = PATHOBJ_bEnum(path, &chunk);  // FALSE comes with the last chunk
    kept = CaptureChunk(page, layer, chunk, subpath) && kept;
  }
  return subpath.Flush(page, layer) && kept;
}

// A new segment goes to the tail of the segment list. The record is made before the key is
// remembered, so that a segment the heap could not hold is taken again in a later band.
// False when the segment could not be kept, or its key not remembered (a later band would
// then file it twice).
bool CaptureSegment(OemPdev* pdev, INT layer, const SeenSegment& key) {
  if (pdev->Segments.tail == nullptr || IsSeenSegment(*pdev, key)) return true;
  auto* segment =
      static_cast<LineSegment*>(HeapAlloc(pdev->Heap, HEAP_ZERO_MEMORY, sizeof(LineSegment)));
  if (segment == nullptr) return false;
  *segment = {layer, key.x1, key.y1, key.x2, key.y2, nullptr};
  const SegmentKey remembered = RememberSegment(pdev, key);
  pdev->Segments.tail->next = segment;
  pdev->Segments.tail = segment;
  return remembered == SegmentKey::Remembered;
}

}  // namespace

BOOL DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* brush, POINTL*,
                   LINEATTRS*, MIX) {
  const DEVOBJ* device = PageDevice(surface);
  if (device == nullptr || path == nullptr) return TRUE;
  const PageContext page = PageContextOf(device);
  const INT layer = LayerFromColor(brush);
  if (KeepsStrokes(page, layer) && !CapturePath(page, layer, path)) return LoseDrawing(page.pdev);
  return TRUE;
}

BOOL DrvLineTo(SURFOBJ* surface, CLIPOBJ*, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* bounds, MIX) {
  const DEVOBJ* device = PageDevice(surface);
  if (device == nullptr) return TRUE;
  const PageContext page = PageContextOf(device);
  const INT layer = LayerFromColor(brush);
  if (!KeepsStrokes(page, layer)) return TRUE;
  OemPdev* pdev = page.pdev;
  const bool kept = CaptureSegment(pdev, layer, {x1, PageY(*pdev, y1), x2, PageY(*pdev, y2)});
  if (bounds != nullptr) {
    UniteDrawingBounds(pdev->Bounds, {bounds->left, PageY(*pdev, bounds->top), bounds->right,
                                      PageY(*pdev, bounds->bottom)});
  }
  return kept ? TRUE : LoseDrawing(pdev);
}

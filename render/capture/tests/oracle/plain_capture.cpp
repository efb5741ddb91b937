/*
 * Replays a drawing into a PlainPage with simple searches, giving the result that the hooks must
 * match. PlainReplayBand hands every call of the drawing to a Band visitor, which drops what the
 * layer modes exclude, skips segments already seen and appends the rest. The page outlives the
 * bands: its seen list stops objects that are offered again in later bands from being stored
 * twice. Bands must come from the top down, because a chunk starting above the current band is
 * taken to belong to an earlier one.
 */
#include "plain_capture.h"

#include <algorithm>
#include <cstdint>

#include "render/capture/layer_from_color.h"

namespace {

bool Same(const SeenSegment& a, const SeenSegment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not intersect. 64-bit
// sums keep an edge from overflowing.
bool Intersect(std::int64_t ax, std::int64_t ay, std::int64_t aw, std::int64_t ah, std::int64_t bx,
               std::int64_t by, std::int64_t bw, std::int64_t bh) {
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

bool Merges(const RasterRect& a, const RasterRect& l) {
  return Intersect(a.x, a.y, a.width, a.height, l.x, l.y, l.width, l.height) ||
         Intersect(a.x - 1, a.y - 1, std::int64_t{a.width} + 2, std::int64_t{a.height} + 2, l.x - 1,
                   l.y - 1, std::int64_t{l.width} + 2, std::int64_t{l.height} + 2);
}

RasterRect Bound(const RasterRect& a, const RasterRect& b) {
  const INT x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  const std::int64_t r = std::max(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t d = std::max(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  return {x, y, static_cast<INT>(r - x), static_cast<INT>(d - y)};
}

// The colour rule itself is not what the oracle checks; it takes the capture's own.
INT Layer(ULONG color) {
  const BRUSHOBJ brush{color, nullptr, 0};
  return LayerFromColor(&brush);
}

// A box without height counts as empty too. That suits the bounds of a Line; strokes go to Grow
// without this test, so flat ones count.
bool Empty(const DrawingBounds& b) {
  return b.right <= b.left || b.bottom <= b.top;
}

void Grow(DrawingBounds& bounds, const DrawingBounds& b) {
  // Four zeros stand for no bounds yet; uniting with them would stretch the box to the origin.
  if (bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0) {
    bounds = b;
  } else {
    bounds = {std::min(bounds.left, b.left), std::min(bounds.top, b.top),
              std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
  }
}

struct Band {
  PlainPage& page;
  LONG top;
  const ConstSettingsView& settings;
  const DEVMODEW& devmode;

  // Mode 0 keeps both strokes and raster objects, 3 strokes only, 1 and 2 raster objects only.
  // Strokes ask their own layer, raster objects layer 0.
  bool StrokeKept(INT layer) const {
    const auto mode = settings.Layer(static_cast<std::size_t>(layer)).ModeValue();
    return mode == 0 || mode == 3;
  }
  bool RasterKept() const { return settings.Layer(0).ModeValue() < 3; }

  // The layer's order is the list's index. Without colour or ordering, or with an order outside 0
  // to 6, paths go to list 0.
  std::size_t ListOf(INT pen) const {
    if (devmode.dmColor != DMCOLOR_COLOR || settings.VectOrderEnabled() == 0) return 0;
    const auto order = settings.Layer(static_cast<std::size_t>(pen)).Order();
    return order >= 0 && order < 7 ? static_cast<std::size_t>(order) : 0;
  }

  void File(INT pen, std::vector<PagePoint>& points, bool& open) const {
    // A path without points is not stored, but the state is cleared in either case so that the
    // next path starts empty.
    if (open && !points.empty()) page.lists[ListOf(pen)].push_back({ListOf(pen), pen, points});
    points.clear();
    open = false;
  }

  void operator()(const Stroke& stroke) const {
    const INT layer = Layer(stroke.color);
    if (!StrokeKept(layer)) return;
    // Bounds of the path's points, as the path object reports them.
    bool first = true;
    DrawingBounds box{};
    for (const auto& chunk : stroke.chunks) {
      for (const POINTFIX& p : chunk.points) {
        const DrawingBounds b = {p.x >> 4, (p.y >> 4), p.x >> 4, (p.y >> 4)};
        box = first ? b
                    : DrawingBounds{std::min(box.left, b.left), std::min(box.top, b.top),
                                    std::max(box.right, b.right), std::max(box.bottom, b.bottom)};
        first = false;
      }
    }
    // Done before chunks are skipped, so the bounds cover the whole stroke even in a band that
    // stores none of it.
    Grow(page.bounds, {box.left, box.top, box.right, box.bottom});
    std::vector<PagePoint> points;
    bool open = false;
    for (const auto& chunk : stroke.chunks) {
      if (chunk.points.empty()) continue;
      // Points are in sixteenths of a pixel, hence top * 16. The first point alone decides: with
      // top at 100, a chunk starting at 1599 is skipped because the band above had it. The first
      // band also keeps chunks starting above the page.
      if (chunk.points[0].y - top * 16 < 0 && top > 0) continue;
      // The drawing is in page coordinates already.
      const POINTFIX& a = chunk.points[0];
      const POINTFIX& b = chunk.points.size() > 1 ? chunk.points[1] : chunk.points[0];
      // The key is the chunk's first two points in whole pixels, or its single point twice. A seen
      // chunk is skipped without touching the path being built.
      if (!PlainRemember(page.seen, {a.x >> 4, a.y >> 4, b.x >> 4, b.y >> 4})) continue;
      if (chunk.flags & PD_BEGINSUBPATH) {
        File(layer, points, open);
        open = true;
      }
      // A chunk that does not begin a subpath still opens one, since the chunk that began it may
      // have been skipped.
      open = true;
      for (const POINTFIX& p : chunk.points) points.push_back({p.x >> 4, p.y >> 4});
      if ((chunk.flags & PD_CLOSEFIGURE) && !points.empty()) points.push_back(points[0]);
    }
    File(layer, points, open);
  }

  void operator()(const Line& line) const {
    const INT layer = Layer(line.color);
    if (!StrokeKept(layer)) return;
    if (PlainRemember(page.seen, {line.x1, line.y1, line.x2, line.y2})) {
      page.segments.push_back({layer, line.x1, line.y1, line.x2, line.y2, nullptr});
    }
    const DrawingBounds b = {line.bounds.left, line.bounds.top, line.bounds.right,
                             line.bounds.bottom};
    // Outside the test for seen lines, so a repeated line still adds its bounds.
    if (!Empty(b)) Grow(page.bounds, b);
  }

  void operator()(const RasterObject& object) const {
    if (!RasterKept()) return;
    if (object.call == RasterCall::TextOut && object.text == u" ") return;
    const RECTL& r = object.rect;
    // Corners may come swapped; the smaller one becomes the origin and the size stays positive.
    RasterRect rect = {std::min(r.left, r.right), std::min(r.top, r.bottom),
                       std::abs(r.right - r.left), std::abs(r.bottom - r.top)};
    if (object.call == RasterCall::TextOut) {
      // A widest glyph of 20 moves the left edge by 2 and adds 5 in all, so the right edge gains
      // 3.
      rect.x -= static_cast<INT>(object.widestGlyph / 8);
      rect.width += static_cast<INT>(object.widestGlyph / 4);
    }
    PlainAddRasterRect(page.rects, rect);
  }
};

}  // namespace

bool PlainRemember(std::vector<SeenSegment>& seen, const SeenSegment& key) {
  for (const SeenSegment& s : seen) {
    if (Same(s, key)) return false;
  }
  seen.push_back(key);
  return true;
}

void PlainAddRasterRect(std::vector<RasterRect>& rects, const RasterRect& rect) {
  for (const RasterRect& r : rects) {
    if (r.x == rect.x && r.y == rect.y && r.width == rect.width && r.height == rect.height) return;
  }
  rects.push_back(rect);
  // Starts again from the first rectangle after each merge, because the grown union may reach one
  // already passed. With {0, 0, 10, 10} and {30, 0, 10, 10} held, {9, 2, 22, 3} merges into {0, 0,
  // 31, 10} and then into {0, 0, 40, 10}.
  while (rects.size() >= 2) {
    bool merged = false;
    // The bound leaves out the last rectangle, which would otherwise be compared with itself.
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
      if (Merges(rects[i], rects.back())) {
        // Written before the erase, which moves the last rectangle down one place.
        rects.back() = Bound(rects.back(), rects[i]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
    if (!merged) break;
  }
}

std::vector<CapturedPath> PlainPage::Paths() const {
  std::vector<CapturedPath> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void PlainReplayBand(PlainPage& page, const Drawing& drawing, LONG bandTop,
                     const ConstSettingsView& settings, const DEVMODEW& devmode) {
  const Band band{page, bandTop, settings, devmode};
  for (const DrawingCall& call : drawing) std::visit(band, call);
}

/*
 * Replays a drawing through the hooks one band at a time, generates random drawings from a seed,
 * and reads the captured lists back as plain values. A drawing stays in page coordinates; Replayer
 * shifts a copy of each call's geometry up by the band's top and picks the hook by the call's
 * type. CapturedPaths and CapturedSegments copy out of the page's linked lists, so what they
 * return can still be compared after the stores change. The operators at the end compare segments
 * and print values for failed checks.
 */
#include "drawing.h"

#include <random>

#include "render/capture/drawing_hooks.h"

namespace {

struct Replayer {
  SURFOBJ* surface;
  LONG top;

  // Only y moves: with top 100, a box from y 150 to 151 becomes 50 to 51.
  RECTL Moved(const RECTL& r) const { return {r.left, r.top - top, r.right, r.bottom - top}; }

  void operator()(const Stroke& stroke) const {
    // Shifted in a copy, because the same drawing is replayed for later bands and shifts made in
    // place would add up.
    std::vector<TestPath::Chunk> chunks = stroke.chunks;
    for (TestPath::Chunk& chunk : chunks) {
      // 28.4 fixed point has 16 units to the pixel, so a top of 100 takes off 1600.
      for (POINTFIX& p : chunk.points) p.y -= top * 16;
    }
    TestPath path(std::move(chunks));
    BRUSHOBJ brush{stroke.color, nullptr, 0};
    DrvStrokePath(surface, path.get(), nullptr, nullptr, &brush, nullptr, nullptr, 0);
  }

  void operator()(const Line& line) const {
    BRUSHOBJ brush{line.color, nullptr, 0};
    RECTL bounds = Moved(line.bounds);
    DrvLineTo(surface, nullptr, &brush, line.x1, line.y1 - top, line.x2, line.y2 - top, &bounds, 0);
  }

  void operator()(const RasterObject& object) const {
    RECTL rect = Moved(object.rect);
    BRUSHOBJ brush{0, nullptr, 0};
    switch (object.call) {
      case RasterCall::CopyBits:
        DrvCopyBits(surface, nullptr, nullptr, nullptr, &rect, nullptr);
        break;
      case RasterCall::BitBlt:
        DrvBitBlt(surface, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &brush,
                  nullptr, 0xCCCC);
        break;
      case RasterCall::StretchBlt:
        DrvStretchBlt(surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr,
                      nullptr, 3);
        break;
      case RasterCall::StretchBltROP:
        DrvStretchBltROP(surface, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &rect,
                         nullptr, nullptr, 3, &brush, 0xCCCC);
        break;
      case RasterCall::TextOut: {
        // STROBJ holds a plain pointer to the text, so this copy has to live until DrvTextOut
        // returns.
        std::u16string text = object.text;
        STROBJ string{};
        string.cGlyphs = static_cast<ULONG>(text.size());
        string.rclBkGround = rect;
        string.pwszOrg = text.data();
        FONTOBJ font{};
        font.cxMax = object.widestGlyph;
        DrvTextOut(surface, &string, &font, nullptr, nullptr, nullptr, &brush, nullptr, nullptr,
                   0x0D0D);
        break;
      }
      case RasterCall::Fill: {
        // A fill passes no path; its rectangle reaches the hook as the clip bounds.
        CLIPOBJ clip{};
        clip.rclBounds = rect;
        DrvStrokeAndFillPath(surface, nullptr, &clip, nullptr, &brush, nullptr, &brush, nullptr,
                             0x0D0D, 0);
        break;
      }
    }
  }
};

// Black, the six pen colours and one colour without a layer of its own. The draws of uniform(0, 7)
// index this array, so its length and that limit change together.
constexpr ULONG kColors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                             0x00FFFF, 0xFF00FF, 0xFFFF00, 0x123456};

}  // namespace

void ReplayBand(SURFOBJ* surface, const Drawing& drawing, LONG bandTop) {
  const Replayer replayer{surface, bandTop};
  for (const DrawingCall& call : drawing) std::visit(replayer, call);
}

Drawing GenerateDrawing(std::uint32_t seed, int count, LONG width, LONG height) {
  // Every choice draws from this one generator, so an added, removed or moved draw changes the
  // rest of the drawing for a given seed.
  std::mt19937 random(seed);
  auto uniform = [&](LONG lo, LONG hi) {
    return std::uniform_int_distribution<LONG>(lo, hi)(random);
  };
  // Mostly on the page, a few beyond its edges.
  auto x = [&] { return uniform(-width / 20, width + width / 20); };
  auto y = [&] { return uniform(-height / 20, height + height / 20); };
  Drawing drawing;
  // Repeats and neighbours count too, and the last pass may add both: from count - 1 it can reach
  // count + 2.
  while (static_cast<int>(drawing.size()) < count) {
    const LONG kind = uniform(0, 9);
    if (kind < 4) {
      Stroke stroke{kColors[uniform(0, 7)], {}};
      const LONG chunks = uniform(1, 5);
      for (LONG c = 0; c < chunks; ++c) {
        TestPath::Chunk chunk;
        // The first chunk must open a subpath; later ones do so one time in three and otherwise
        // continue it.
        chunk.flags = uniform(0, 2) == 0 || c == 0 ? PD_BEGINSUBPATH : 0;
        if (uniform(0, 3) == 0) chunk.flags |= PD_CLOSEFIGURE;
        if (uniform(0, 5) == 0) chunk.flags |= PD_BEZIERS;
        const LONG points = uniform(1, 6);
        for (LONG p = 0; p < points; ++p) {
          // Sub-pixel positions, negative ones too, so the shift's rounding shows.
          chunk.points.push_back({x() * 16 + uniform(0, 15), y() * 16 + uniform(0, 15)});
        }
        stroke.chunks.push_back(std::move(chunk));
      }
      drawing.push_back(std::move(stroke));
    } else if (kind < 6) {
      const LONG x1 = x(), y1 = y(), x2 = x(), y2 = y();
      // The box's right and bottom are exclusive, hence the + 1: a level line still has a box one
      // pixel high.
      drawing.push_back(
          Line{kColors[uniform(0, 7)],
               x1,
               y1,
               x2,
               y2,
               {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}});
    } else {
      RasterObject object{static_cast<RasterCall>(uniform(0, 5)), {}, 0, u"text"};
      const LONG left = x(), top = y();
      object.rect = {left, top, left + uniform(0, width / 30), top + uniform(0, height / 30)};
      if (object.call == RasterCall::StretchBlt || object.call == RasterCall::StretchBltROP) {
        // Stretch calls may be mirrored, with left beyond right or top beyond bottom.
        if (uniform(0, 1) == 0) std::swap(object.rect.left, object.rect.right);
        if (uniform(0, 1) == 0) std::swap(object.rect.top, object.rect.bottom);
      }
      object.widestGlyph = static_cast<ULONG>(uniform(0, 40));
      if (uniform(0, 4) == 0) object.text = u" ";
      drawing.push_back(object);
    }
    // Now and then the same call again, or a neighbour 1 or 2 pixels off.
    if (uniform(0, 6) == 0) drawing.push_back(DrawingCall(drawing.back()));
    if (uniform(0, 6) == 0 && std::holds_alternative<RasterObject>(drawing.back())) {
      RasterObject next = std::get<RasterObject>(drawing.back());
      const LONG gap = uniform(0, 2);
      const LONG w = std::abs(next.rect.right - next.rect.left);
      // Starting from the larger edge also works for a mirrored rectangle: left 50, right 20 and
      // gap 1 give 51 to 81.
      next.rect.left = std::max(next.rect.left, next.rect.right) + gap;
      next.rect.right = next.rect.left + w;
      drawing.push_back(next);
    }
  }
  return drawing;
}

std::vector<CapturedPath> CapturedPaths(const OemPdev& pdev) {
  std::vector<CapturedPath> paths;
  for (std::size_t list = 0; list < kPathListCount; ++list) {
    if (pdev.PathLists[list].head == nullptr) continue;
    // The head is a node of its own that holds no path, so the walk starts at the one after it.
    for (const VectorPath* p = pdev.PathLists[list].head->next; p != nullptr; p = p->next) {
      paths.push_back({list, p->pen, {p->points, p->points + p->count}});
    }
  }
  return paths;
}

std::vector<LineSegment> CapturedSegments(const OemPdev& pdev) {
  std::vector<LineSegment> segments;
  if (pdev.Segments.head == nullptr) return segments;
  for (const LineSegment* s = pdev.Segments.head->next; s != nullptr; s = s->next) {
    segments.push_back(*s);
    // The copy's link would otherwise still point into the page's list.
    segments.back().next = nullptr;
  }
  return segments;
}

bool operator==(const LineSegment& a, const LineSegment& b) {
  return a.pen == b.pen && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

std::ostream& operator<<(std::ostream& out, const PagePoint& p) {
  return out << '(' << p.x << ',' << p.y << ')';
}
std::ostream& operator<<(std::ostream& out, const RasterRect& r) {
  return out << '[' << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << ']';
}
std::ostream& operator<<(std::ostream& out, const SeenSegment& s) {
  return out << '(' << s.x1 << ',' << s.y1 << ")-(" << s.x2 << ',' << s.y2 << ')';
}
std::ostream& operator<<(std::ostream& out, const DrawingBounds& b) {
  return out << '{' << b.left << ',' << b.top << ',' << b.right << ',' << b.bottom << '}';
}
std::ostream& operator<<(std::ostream& out, const CapturedPath& p) {
  out << "list " << p.list << " pen " << p.pen << ':';
  for (const PagePoint& point : p.points) out << ' ' << point;
  return out;
}
std::ostream& operator<<(std::ostream& out, const LineSegment& s) {
  return out << "pen " << s.pen << " (" << s.x1 << ',' << s.y1 << ")-(" << s.x2 << ',' << s.y2
             << ')';
}

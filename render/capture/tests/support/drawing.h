// A page's drawing calls in page coordinates, replayed through the hooks the way the core
// replays them: once per band, every call, in band coordinates.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "render/hook_table.h"
#include "test_path.h"

struct Stroke {
  ULONG color;
  std::vector<TestPath::Chunk> chunks;  // page coordinates, 28.4 fixed point
};

struct Line {
  ULONG color;
  LONG x1, y1, x2, y2;
  RECTL bounds;
};

enum class RasterCall { CopyBits, BitBlt, StretchBlt, StretchBltROP, TextOut, Fill };

struct RasterObject {
  RasterCall call;
  RECTL rect;  // target, clip bounds or text background
  ULONG widestGlyph = 0;
  std::u16string text = u"text";
};

using DrawingCall = std::variant<Stroke, Line, RasterObject>;
using Drawing = std::vector<DrawingCall>;

// Every call of the drawing through the hooks, moved up by bandTop.
void ReplayBand(SURFOBJ* surface, const Drawing& drawing, LONG bandTop);

// A drawing of `count` calls of every kind over a page of width x height pixels, with
// strokes of several chunks (any flags), repeats, objects touching or one or two pixels
// apart, and some geometry outside the page. The same seed gives the same drawing.
Drawing GenerateDrawing(std::uint32_t seed, int count, LONG width, LONG height);

// A captured path as the lists hold it.
struct CapturedPath {
  std::size_t list;
  INT pen;
  std::vector<PagePoint> points;
  bool operator==(const CapturedPath&) const = default;
};

std::vector<CapturedPath> CapturedPaths(const OemPdev& pdev);
std::vector<LineSegment> CapturedSegments(const OemPdev& pdev);

bool operator==(const LineSegment& a, const LineSegment& b);
std::ostream& operator<<(std::ostream& out, const PagePoint& p);
std::ostream& operator<<(std::ostream& out, const RasterRect& r);
std::ostream& operator<<(std::ostream& out, const SeenSegment& s);
std::ostream& operator<<(std::ostream& out, const DrawingBounds& b);
std::ostream& operator<<(std::ostream& out, const CapturedPath& p);
std::ostream& operator<<(std::ostream& out, const LineSegment& s);

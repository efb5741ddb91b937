// The drawing calls of a printed page, as an application's printout hands them to the
// printer driver core: in page pixels at the printer's resolution, origin top-left, y down.
// Page descriptions and PDF, SVG and image documents all become these.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/types.h"

struct PagePointF {
  double x;
  double y;
};

struct Subpath {
  std::vector<PagePointF> points;
  bool closed = false;
};

// DrvStrokePath: subpaths handed over in chunks of at most `chunk` points.
struct StrokeCall {
  ULONG color = 0;
  std::size_t chunk = 0;  // 0: a subpath in one chunk
  std::vector<Subpath> subpaths;
};

// DrvStrokeAndFillPath.
struct FillCall {
  ULONG color = 0;
  std::vector<Subpath> subpaths;
  bool evenOdd = false;  // else the nonzero winding rule
};

struct LineCall {
  ULONG color = 0;
  LONG x1, y1, x2, y2;
};

enum class BlitKind { BitBlt, CopyBits, StretchBlt, StretchBltROP };

// Pixels of a document's image: premultiplied ARGB, one 32-bit value a pixel, rows top
// first and `width` values apart (cairo's ARGB32 layout).
struct DocumentImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// A bitmap drawn into a target rectangle (left, top, right, bottom); the stretching calls
// may take an inverted one. The bitmap is a document's image, or else an image file.
struct BlitCall {
  BlitKind kind = BlitKind::BitBlt;
  LONG left, top, right, bottom;
  std::string imagePath;  // resolved against the document's folder
  std::shared_ptr<const DocumentImage> image;
};

struct TextCall {
  LONG x, y;    // left end of the baseline
  double size;  // pixels
  std::u16string text;
  std::optional<std::array<LONG, 4>> clip;
};

// DrvTextOut of a document's text, drawn with the document's own glyphs: their outlines,
// filled by the nonzero rule.
struct GlyphTextCall {
  ULONG color = 0;
  std::u16string text;
  std::vector<Subpath> outlines;
  ULONG widest = 0;  // the widest glyph advance, device pixels
};

using DrawCall = std::variant<StrokeCall, FillCall, LineCall, BlitCall, TextCall, GlyphTextCall>;

struct PageDescription {
  std::vector<DrawCall> calls;
};

struct Document {
  std::vector<PageDescription> pages;
};

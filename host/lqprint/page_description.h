// The page-description documents lqprint prints: one drawing call a line, in page pixels
// at the printer's resolution (docs/page-description.md describes the format).
#pragma once

#include <array>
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
};

struct LineCall {
  ULONG color = 0;
  LONG x1, y1, x2, y2;
};

enum class BlitKind { BitBlt, CopyBits, StretchBlt, StretchBltROP };

// A bitmap from an image file drawn into a target rectangle (left, top, right, bottom);
// the stretching calls may take an inverted one.
struct BlitCall {
  BlitKind kind = BlitKind::BitBlt;
  LONG left, top, right, bottom;
  std::string imagePath;  // resolved against the document's folder
};

struct TextCall {
  LONG x, y;    // left end of the baseline
  double size;  // pixels
  std::u16string text;
  std::optional<std::array<LONG, 4>> clip;
};

using DrawCall = std::variant<StrokeCall, FillCall, LineCall, BlitCall, TextCall>;

struct PageDescription {
  std::vector<DrawCall> calls;
};

struct Document {
  std::vector<PageDescription> pages;
};

// Parses a document; on failure `error` holds "LINE: what is wrong".
bool ParseDocument(const std::string& text, const std::string& folder, Document& document,
                   std::string& error);
bool LoadDocument(const std::string& path, Document& document, std::string& error);

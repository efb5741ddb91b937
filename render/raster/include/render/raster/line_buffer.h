// The line buffer of a raster object: B bytes holding one row's pixels of the object with
// the run-up on both sides. A line starts at bit 0 of byte e, or, shifted by the
// bidirectional offset, at bit ob of byte o + e; everything else is white.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/page_context.h"
#include "render/raster/raster_object.h"
#include "render/raster/raster_rows.h"

// Longest line whose count a line record can carry.
inline constexpr std::int64_t kMaxLineBytes = 0xFFFF;

struct LineGeometry {
  std::int64_t x;  // the object's columns on the output grid
  std::int64_t w;
  std::int64_t extension;  // ExtensionPixels and OffsetPixels, never negative
  std::int64_t offset;
  std::int64_t e;      // run-up in bytes
  std::int64_t o;      // offset in whole bytes
  std::int64_t ob;     // and remaining bits
  std::int64_t bytes;  // B
  std::int64_t p;      // run-up of a forward line
  bool forwardShifted;
  bool backwardShifted;
  bool mirror;
};

LineGeometry LineGeometryOf(const PageContext& page, const RasterObject& object);

// Fills `line` (B bytes) with row r of the object; a row without bits gives a white line.
void BuildLine(BYTE* line, const LineGeometry& geometry, const RasterRows& rows, std::int64_t r,
               bool shifted);

// Leading 0xFF bytes of a line (B for a white line).
std::int64_t LeadOf(const BYTE* line, std::int64_t bytes);

// B less the trailing 0xFF bytes: just past the last byte with ink (0 for a white line).
std::int64_t TrailOf(const BYTE* line, std::int64_t bytes);

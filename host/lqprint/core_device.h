// The printer driver core's side of one device context: the page surface the hooks get,
// the core's own implementations of the hooked functions (they draw what reaches them
// into the current band with cairo), and the band that becomes a 1-bit bitmap for the
// plug-in's ImageProcessing.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddi.h"
#include "platform/oem_uni.h"

struct CoreDevice {
  DEVOBJ devobj;  // first, so the core finds its device from the DEVOBJ
  SURFOBJ surface{};
  IPrintOemUni* plugin = nullptr;
  bool pluginProcessesImages = false;
  LONG pageWidth = 0;
  LONG pageHeight = 0;
  LONG bandHeight = 0;  // rows of a band; the page's height when not banded
  LONG bandTop = 0;
  LONG bandRows = 0;  // rows of the current band
  bool banding = false;
  cairo_surface_t* band = nullptr;
  cairo_t* draw = nullptr;
  std::vector<BYTE> bits;  // the current band as 1-bit rows
  int bandsProcessed = 0;
};

CoreDevice* CoreDeviceOf(SURFOBJ* surface);

// The core's functions under their function indexes.
const std::array<DRVFN, 14>& CoreFunctions();

// A band at `top` of the page, white.
bool StartBand(CoreDevice& device, LONG top, LONG rows);
// The band as 1-bit rows (0 ink, 1 white, padded to 32-bit words), ordered-dithered by page
// position so that a page comes out the same whatever its bands, handed to ImageProcessing.
void ProcessBand(CoreDevice& device);
void EndBand(CoreDevice& device);

// A source bitmap for the blitting calls: an image file loaded with cairo.
struct CoreImage {
  SURFOBJ surface{};  // first, so the core finds the image from the SURFOBJ
  cairo_surface_t* image = nullptr;
};

// A path, in band coordinates, handed over in chunks through PATHOBJ_bEnum.
struct CorePath {
  PATHOBJ path{};  // first
  struct Chunk {
    FLONG flags;
    std::vector<POINTFIX> points;
  };
  std::vector<Chunk> chunks;
  std::size_t next = 0;
  RECTFX bounds{};
  PATHDATA current{};
};

void InitCorePath(CorePath& path);

// A string for DrvTextOut with what the core needs to draw it.
struct CoreText {
  STROBJ string{};  // first
  std::u16string characters;
  double x = 0;
  double y = 0;  // baseline, band coordinates
  double size = 0;
  CorePath* glyphs = nullptr;  // a document's own glyph outlines, drawn instead
};

// Lets cairo and fontconfig free their caches, at the end of the process.
void ReleaseDrawingCaches();

// Colour of a solid brush as a cairo source.
void SetBrushColor(cairo_t* draw, ULONG color);

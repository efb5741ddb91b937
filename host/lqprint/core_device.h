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

// cairo's image surfaces are at most this many pixels on a side, so a band larger than that
// is drawn as several tiles, each call drawn into every tile. The tiles are half as large:
// near 32 767 its rasteriser's fixed-point numbers lose the last column.
inline constexpr LONG kCairoSideLimit = 32767;
inline constexpr LONG kTileSide = 16384;

struct BandTile {
  LONG x = 0;  // band pixels of its top-left corner
  LONG y = 0;
  LONG width = 0;
  LONG height = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* draw = nullptr;
};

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
  std::vector<BandTile> tiles;  // the current band, row by row of tiles
  std::string bandError;        // why the last band could not be had
  std::vector<BYTE> bits;       // the current band as 1-bit rows
  int bandsProcessed = 0;
};

CoreDevice* CoreDeviceOf(SURFOBJ* surface);

// The core's functions under their function indexes.
const std::array<DRVFN, 14>& CoreFunctions();

// A band at `top` of the page, white. False with the reason when it cannot be had.
bool StartBand(CoreDevice& device, LONG top, LONG rows, std::string& error);
// The band as 1-bit rows (0 ink, 1 white, padded to 32-bit words), ordered-dithered by page
// position so that a page comes out the same whatever its bands, handed to ImageProcessing.
void ProcessBand(CoreDevice& device);
void EndBand(CoreDevice& device);

// A source bitmap for the blitting calls: an image file in cairo's pixel layout, loaded by
// cairo, or beyond cairo's limits by our own reader.
struct CoreImage {
  SURFOBJ surface{};  // first, so the core finds the image from the SURFOBJ
  cairo_surface_t* image = nullptr;
  std::vector<std::uint32_t> words;  // the pixels when cairo did not load them
  const unsigned char* data = nullptr;
  int stride = 0;
  int format = CAIRO_FORMAT_INVALID;
  int width = 0;
  int height = 0;

  CoreImage() = default;
  CoreImage(const CoreImage&) = delete;
  CoreImage& operator=(const CoreImage&) = delete;
  ~CoreImage();
};

// Loads a PNG file; false with the reason when it cannot be read.
bool LoadCoreImage(const std::string& path, CoreImage& image, std::string& error);

// Takes pixels in cairo's layout that the caller keeps alive, one word a pixel.
void UseCoreImagePixels(CoreImage& image, const std::uint32_t* words, int width, int height,
                        cairo_format_t format);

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

/*
 * Draws what reaches the core's DDI functions into the current band with cairo and turns each
 * finished band into 1-bit rows for the plug-in. StartBand allocates white tiles, the drawing
 * calls paint into every tile, ProcessBand dithers the tiles into one bitmap, and EndBand frees
 * them. Banded pages go through CoreStartBanding and then CoreNextBand until the origin is (-1,
 * -1); an unbanded page is processed once by CoreSendPage. All of this state sits in the
 * CoreDevice, which is found from the surface passed to each call.
 */
#include "core_device.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text.h"
#include "png_pixels.h"

namespace {

// The colour pixels one band may take; a larger one is refused rather than left to the
// system's memory.
constexpr long long kBandBudget = 2LL << 30;

// Ordered-dither ranks: each value from 0 to 63 occurs once, so a flat gray inks a share of every
// 8 x 8 cell that follows its darkness. ProcessBand scales the ranks to gray levels.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Valid only for a SURFOBJ that is the first member of a CoreImage; the cast does no check.
CoreImage* ImageOf(SURFOBJ* source) {
  return reinterpret_cast<CoreImage*>(source);
}

void EnumStart(PATHOBJ* path) {
  reinterpret_cast<CorePath*>(path)->next = 0;
}

// The result tells whether chunks remain after the one just delivered, so the last chunk arrives
// together with FALSE. Three chunks return TRUE, TRUE, FALSE. An empty path returns FALSE with a
// count of 0.
BOOL EnumNext(PATHOBJ* path, PATHDATA* data) {
  CorePath* core = reinterpret_cast<CorePath*>(path);
  if (core->next >= core->chunks.size()) {
    *data = {0, 0, nullptr};
    return FALSE;
  }
  CorePath::Chunk& chunk = core->chunks[core->next++];
  *data = {chunk.flags, static_cast<ULONG>(chunk.points.size()), chunk.points.data()};
  return core->next < core->chunks.size() ? TRUE : FALSE;
}

void GetBounds(PATHOBJ* path, RECTFX* bounds) {
  *bounds = reinterpret_cast<CorePath*>(path)->bounds;
}

// InitCorePath stores the address of this table in each path, so it needs static lifetime.
constexpr LqPathEnumerator kEnumerator = {EnumStart, EnumNext, GetBounds};

// Adds the path to cairo's current path without painting it. The enumeration is rewound first
// because DrawOnTiles replays the same path for every tile.
void PathOnto(cairo_t* draw, PATHOBJ* path) {
  PATHOBJ_vEnumStart(path);
  PATHDATA data{};
  BOOL more = TRUE;
  while (more) {
    // The points are used even when `more` turns FALSE, since that chunk is the last one and not
    // an end marker.
    more = PATHOBJ_bEnum(path, &data);
    for (ULONG i = 0; i < data.count; ++i) {
      // POINTFIX coordinates are 28.4 fixed point: 24 becomes 1.5 pixels.
      const double x = data.pptfx[i].x / 16.0;
      const double y = data.pptfx[i].y / 16.0;
      // A chunk without PD_BEGINSUBPATH continues the open figure, so its first point is joined by
      // a line to the last point of the chunk before.
      if (i == 0 && (data.flags & PD_BEGINSUBPATH) != 0) {
        cairo_move_to(draw, x, y);
      } else {
        cairo_line_to(draw, x, y);
      }
    }
    if ((data.flags & PD_CLOSEFIGURE) != 0) cairo_close_path(draw);
  }
}

// The image is sampled pixel by pixel in page coordinates (bilinear, pixel centres), so a
// bitmap split over bands comes out exactly as drawn whole.
double Luminance(const unsigned char* data, int stride, int format, int x, int y) {
  const unsigned char* p = data + static_cast<std::ptrdiff_t>(y) * stride;
  // In the two mask formats coverage counts as ink: A8 255 gives 0, black, and a set A1 bit gives
  // 0 as well.
  if (format == CAIRO_FORMAT_A8) return 255.0 - p[x];
  if (format == CAIRO_FORMAT_A1) return (p[x / 8] >> (x % 8)) & 1 ? 0.0 : 255.0;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, p + 4 * x, sizeof pixel);
  // The top byte of an RGB24 pixel is undefined, so it must not be read as alpha. For ARGB32,
  // half-transparent black 0x80000000 has alpha 128/255, and each channel becomes 127.
  const double alpha = format == CAIRO_FORMAT_ARGB32 ? ((pixel >> 24) & 0xFF) / 255.0 : 1.0;
  // Premultiplied: a transparent pixel leaves white.
  const double r = ((pixel >> 16) & 0xFF) + 255.0 * (1 - alpha);
  const double g = ((pixel >> 8) & 0xFF) + 255.0 * (1 - alpha);
  const double b = (pixel & 0xFF) + 255.0 * (1 - alpha);
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

// Scales the source into `target`, tile by tile, and draws nothing when either is empty. The loops
// run over the sorted edges, while dw and dh keep their sign, so a reversed rectangle mirrors the
// image. With left 10, right 6 and a source 4 wide, x = 9 samples column 0 and x = 6 samples
// column 3.
void DrawImage(CoreDevice& device, SURFOBJ* source, const RECTL& target) {
  if (source == nullptr || ImageOf(source)->data == nullptr) return;
  const CoreImage& image = *ImageOf(source);
  const int w = image.width;
  const int h = image.height;
  const LONG dw = target.right - target.left;
  const LONG dh = target.bottom - target.top;
  if (w <= 0 || h <= 0 || dw == 0 || dh == 0) return;
  const LONG left = std::min(target.left, target.right),
             right = std::max(target.left, target.right);
  const LONG top = std::min(target.top, target.bottom),
             bottom = std::max(target.top, target.bottom);
  for (BandTile& tile : device.tiles) {
    // cairo must finish pending drawing before its pixels are touched directly, and must be told
    // of the change afterwards by cairo_surface_mark_dirty.
    cairo_surface_flush(tile.surface);
    unsigned char* band = cairo_image_surface_get_data(tile.surface);
    const int bandStride = cairo_image_surface_get_stride(tile.surface);
    // The rows are clipped to the target, the band's top edge and this tile, which keeps `out`
    // inside the tile's memory.
    for (LONG y = std::max({top, LONG{0}, tile.y}); y < std::min(bottom, tile.y + tile.height);
         ++y) {
      // Source row from the distance to the target's own first row, in page rows.
      const double v =
          (static_cast<double>(y - target.top) + 0.5) * h / static_cast<double>(dh) - 0.5;
      // With 2 source rows on 4 target rows, v runs -0.25, 0.25, 0.75, 1.25. The first clamps to
      // row 0 with weight 0; the last has v0 and v1 both at row 1, so no row outside the image is
      // read.
      const int v0 = std::clamp(static_cast<int>(std::floor(v)), 0, h - 1);
      const int v1 = std::min(v0 + 1, h - 1);
      const double fv = std::clamp(v - v0, 0.0, 1.0);
      unsigned char* out = band + static_cast<std::ptrdiff_t>(y - tile.y) * bandStride;
      for (LONG x = std::max({left, LONG{0}, tile.x}); x < std::min(right, tile.x + tile.width);
           ++x) {
        const double u =
            (static_cast<double>(x - target.left) + 0.5) * w / static_cast<double>(dw) - 0.5;
        const int u0 = std::clamp(static_cast<int>(std::floor(u)), 0, w - 1);
        const int u1 = std::min(u0 + 1, w - 1);
        const double fu = std::clamp(u - u0, 0.0, 1.0);
        const double top0 = Luminance(image.data, image.stride, image.format, u0, v0) * (1 - fu) +
                            Luminance(image.data, image.stride, image.format, u1, v0) * fu;
        const double bottom0 =
            Luminance(image.data, image.stride, image.format, u0, v1) * (1 - fu) +
            Luminance(image.data, image.stride, image.format, u1, v1) * fu;
        const auto gray =
            static_cast<std::uint32_t>(std::clamp(top0 * (1 - fv) + bottom0 * fv, 0.0, 255.0));
        // All three colour bytes are equal, so ProcessBand's weighted sum gives back the same
        // gray.
        const std::uint32_t pixel = 0xFF000000u | (gray << 16) | (gray << 8) | gray;
        std::memcpy(out + 4 * (x - tile.x), &pixel, sizeof pixel);
      }
    }
    cairo_surface_mark_dirty(tile.surface);
  }
}

// Every tile of the band draws the call, moved so that band coordinates land in it.
template <typename Draw>
void DrawOnTiles(SURFOBJ* surface, Draw draw) {
  // Save and restore keep the offset and the settings made by `draw` from leaking into the next
  // call. A tile at x = 16384 shows band column 16400 at its own column 16. `draw` runs once per
  // tile and has to give the same picture each time.
  for (BandTile& tile : CoreDeviceOf(surface)->tiles) {
    cairo_save(tile.draw);
    cairo_translate(tile.draw, -static_cast<double>(tile.x), -static_cast<double>(tile.y));
    draw(tile.draw);
    cairo_restore(tile.draw);
  }
}

BOOL CoreCopyBits(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ*, XLATEOBJ*, RECTL* rect, POINTL*) {
  DrawImage(*CoreDeviceOf(dest), source, *rect);
  return TRUE;
}

BOOL CoreBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL* rect,
                POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4) {
  DrawImage(*CoreDeviceOf(target), source, *rect);
  return TRUE;
}

BOOL CoreStretchBlt(SURFOBJ* dest, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                    POINTL*, RECTL* rect, RECTL*, POINTL*, ULONG) {
  DrawImage(*CoreDeviceOf(dest), source, *rect);
  return TRUE;
}

BOOL CoreStretchBltROP(SURFOBJ* dest, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                       COLORADJUSTMENT*, POINTL*, RECTL* rect, RECTL*, POINTL*, ULONG, BRUSHOBJ*,
                       DWORD) {
  DrawImage(*CoreDeviceOf(dest), source, *rect);
  return TRUE;
}

// Fills the document's own glyph outlines when there are any; otherwise cairo sets the characters
// from the baseline point in a fixed font. A missing brush paints black.
BOOL CoreTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*,
                 BRUSHOBJ* foreground, BRUSHOBJ*, POINTL*, MIX) {
  CoreText* text = reinterpret_cast<CoreText*>(string);
  const std::string utf8 = LqToUtf8(text->characters);
  DrawOnTiles(surface, [&](cairo_t* draw) {
    SetBrushColor(draw, foreground != nullptr ? foreground->iSolidColor : 0);
    if (text->glyphs != nullptr) {
      PathOnto(draw, &text->glyphs->path);
      cairo_fill(draw);
      return;
    }
    cairo_select_font_face(draw, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(draw, text->size);
    cairo_move_to(draw, text->x, text->y);
    cairo_show_text(draw, utf8.c_str());
  });
  return TRUE;
}

BOOL CoreStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ* brush, POINTL*,
                    LINEATTRS*, MIX) {
  DrawOnTiles(surface, [&](cairo_t* draw) {
    SetBrushColor(draw, brush != nullptr ? brush->iSolidColor : 0);
    PathOnto(draw, path);
    cairo_set_line_width(draw, 1);
    cairo_stroke(draw);
  });
  return TRUE;
}

BOOL CoreStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*,
                           LINEATTRS*, BRUSHOBJ* fill, POINTL*, MIX, FLONG options) {
  DrawOnTiles(surface, [&](cairo_t* draw) {
    SetBrushColor(draw, fill != nullptr ? fill->iSolidColor : 0);
    // The fill rule lasts only for this call, because DrawOnTiles restores the context afterwards.
    cairo_set_fill_rule(draw, (options & FP_ALTERNATEMODE) != 0 ? CAIRO_FILL_RULE_EVEN_ODD
                                                                : CAIRO_FILL_RULE_WINDING);
    PathOnto(draw, path);
    cairo_fill(draw);
  });
  return TRUE;
}

BOOL CoreLineTo(SURFOBJ* surface, CLIPOBJ*, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2,
                RECTL*, MIX) {
  DrawOnTiles(surface, [&](cairo_t* draw) {
    SetBrushColor(draw, brush != nullptr ? brush->iSolidColor : 0);
    // Half a pixel moves the line onto pixel centres: row 5 is drawn at 5.5, so a width of 1
    // covers 5 to 6 and does not straddle rows 4 and 5.
    cairo_move_to(draw, x1 + 0.5, y1 + 0.5);
    cairo_line_to(draw, x2 + 0.5, y2 + 0.5);
    cairo_set_line_width(draw, 1);
    cairo_stroke(draw);
  });
  return TRUE;
}

BOOL CoreStartPage(SURFOBJ*) {
  return TRUE;
}

// An unbanded page: its one band is the whole page.
BOOL CoreSendPage(SURFOBJ* surface) {
  CoreDevice& device = *CoreDeviceOf(surface);
  // The tiles stay allocated after this; the next StartBand or EndBand frees them.
  ProcessBand(device);
  return TRUE;
}

BOOL CoreStartDoc(SURFOBJ*, LPWSTR, DWORD) {
  return TRUE;
}

BOOL CoreEndDoc(SURFOBJ*, FLONG) {
  return TRUE;
}

// Opens the first band. On failure the reason stays in bandError, since the DDI result can only
// say FALSE.
BOOL CoreStartBanding(SURFOBJ* surface, POINTL* origin) {
  CoreDevice& device = *CoreDeviceOf(surface);
  *origin = {0, 0};
  return StartBand(device, 0, std::min(device.bandHeight, device.pageHeight), device.bandError)
             ? TRUE
             : FALSE;
}

// The finished band goes to ImageProcessing; the next one starts, or (-1, -1) ends them.
BOOL CoreNextBand(SURFOBJ* surface, POINTL* origin) {
  CoreDevice& device = *CoreDeviceOf(surface);
  ProcessBand(device);
  // A page of 1000 rows with bands of 400 starts bands at 0, 400 and 800. The last has 200 rows,
  // and after it `next` is 1000, which ends the page.
  const LONG next = device.bandTop + device.bandRows;
  EndBand(device);
  if (next >= device.pageHeight) {
    *origin = {-1, -1};
    return TRUE;
  }
  *origin = {0, next};
  return StartBand(device, next, std::min(device.bandHeight, device.pageHeight - next),
                   device.bandError)
             ? TRUE
             : FALSE;
}

// Erases the signature for the table, so a caller must cast back to the exact type of that
// function index before calling.
template <typename F>
PFN Pfn(F function) {
  return reinterpret_cast<PFN>(function);
}

}  // namespace

// Works because devobj is the first member of CoreDevice, so both have the same address.
CoreDevice* CoreDeviceOf(SURFOBJ* surface) {
  return reinterpret_cast<CoreDevice*>(DevObjOf(surface));
}

const std::array<DRVFN, 14>& CoreFunctions() {
  static const std::array<DRVFN, 14> table = {{
      {INDEX_DrvCopyBits, Pfn(CoreCopyBits)},
      {INDEX_DrvBitBlt, Pfn(CoreBitBlt)},
      {INDEX_DrvStretchBlt, Pfn(CoreStretchBlt)},
      {INDEX_DrvStretchBltROP, Pfn(CoreStretchBltROP)},
      {INDEX_DrvTextOut, Pfn(CoreTextOut)},
      {INDEX_DrvStrokePath, Pfn(CoreStrokePath)},
      {INDEX_DrvStrokeAndFillPath, Pfn(CoreStrokeAndFillPath)},
      {INDEX_DrvLineTo, Pfn(CoreLineTo)},
      {INDEX_DrvStartPage, Pfn(CoreStartPage)},
      {INDEX_DrvSendPage, Pfn(CoreSendPage)},
      {INDEX_DrvStartDoc, Pfn(CoreStartDoc)},
      {INDEX_DrvEndDoc, Pfn(CoreEndDoc)},
      {INDEX_DrvNextBand, Pfn(CoreNextBand)},
      {INDEX_DrvStartBanding, Pfn(CoreStartBanding)},
  }};
  return table;
}

// Replaces any band still open, so callers need no EndBand first. bandTop and bandRows are set
// even when it then fails, but in that case no tiles are left and ProcessBand does nothing.
bool StartBand(CoreDevice& device, LONG top, LONG rows, std::string& error) {
  EndBand(device);
  device.bandTop = top;
  device.bandRows = rows;
  // Computed in 64 bits so the test itself cannot overflow. At 40000 pixels wide, 13421 rows fit
  // the budget and 13422 are refused.
  const long long bytes = 4LL * device.pageWidth * rows;
  if (bytes > kBandBudget) {
    error = "a band of " + std::to_string(device.pageWidth) + " x " + std::to_string(rows) +
            " pixels needs " + std::to_string(bytes >> 20) + " MiB to draw, more than " +
            std::to_string(kBandBudget >> 20) + " MiB: print it banded";
    return false;
  }
  // A band that cairo takes whole is one surface, as it always was.
  const LONG tileWidth = device.pageWidth <= kCairoSideLimit ? device.pageWidth : kTileSide;
  // Each side is split independently. A width of 40000 gives tiles of 16384, 16384 and 7232
  // pixels.
  const LONG tileHeight = rows <= kCairoSideLimit ? rows : kTileSide;
  for (LONG y = 0; y < rows; y += tileHeight) {
    for (LONG x = 0; x < device.pageWidth; x += tileWidth) {
      BandTile tile{x, y, std::min(tileWidth, device.pageWidth - x),
                    std::min(tileHeight, rows - y)};
      tile.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, tile.width, tile.height);
      // cairo reports failure through the surface's status, not a null pointer. This tile is not
      // in the list yet, so it is destroyed here, and EndBand frees the earlier ones.
      if (cairo_surface_status(tile.surface) != CAIRO_STATUS_SUCCESS) {
        error = "a band of " + std::to_string(device.pageWidth) + " x " + std::to_string(rows) +
                " pixels cannot be drawn: " +
                cairo_status_to_string(cairo_surface_status(tile.surface));
        cairo_surface_destroy(tile.surface);
        EndBand(device);
        return false;
      }
      tile.draw = cairo_create(tile.surface);
      // Without antialiasing, edges keep the full brush colour and gain no gray fringe for the
      // dither to break into dots.
      cairo_set_antialias(tile.draw, CAIRO_ANTIALIAS_NONE);
      // A new RGB24 surface is black, which would print as solid ink, so it is painted white
      // first.
      cairo_set_source_rgb(tile.draw, 1, 1, 1);
      cairo_paint(tile.draw);
      device.tiles.push_back(tile);
    }
  }
  return true;
}

// Clearing the list makes a repeated call harmless; bandTop and bandRows stay as they were.
void EndBand(CoreDevice& device) {
  for (BandTile& tile : device.tiles) {
    cairo_destroy(tile.draw);
    cairo_surface_destroy(tile.surface);
  }
  device.tiles.clear();
}

void ProcessBand(CoreDevice& device) {
  if (device.tiles.empty()) return;
  const LONG width = device.pageWidth;
  // Rows are padded to whole 32-bit words: 33 pixels take 8 bytes.
  const std::size_t rowBytes = static_cast<std::size_t>((width + 31) / 32) * 4;
  // Every bit starts white and the loops only clear ink bits, so the padding stays white.
  device.bits.assign(rowBytes * static_cast<std::size_t>(device.bandRows), 0xFF);
  bool blank = true;
  for (BandTile& tile : device.tiles) {
    cairo_surface_flush(tile.surface);
    const unsigned char* data = cairo_image_surface_get_data(tile.surface);
    const int stride = cairo_image_surface_get_stride(tile.surface);
    for (LONG ty = 0; ty < tile.height; ++ty) {
      const unsigned char* row = data + static_cast<std::ptrdiff_t>(ty) * stride;
      const LONG y = tile.y + ty;
      BYTE* out = device.bits.data() + rowBytes * static_cast<std::size_t>(y);
      // The row within the page, not the band, picks the matrix row; otherwise the pattern would
      // jump wherever a band starts.
      const LONG pageY = device.bandTop + y;
      for (LONG tx = 0; tx < tile.width; ++tx) {
        const LONG x = tile.x + tx;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + 4 * tx, sizeof pixel);
        const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        const unsigned gray = (299 * r + 587 * g + 114 * b) / 1000;
        // Thresholds run from 2 to 254, so gray 0 is inked everywhere and 255 nowhere. Gray 128
        // falls below the thresholds of ranks 32 to 63 and inks half the pixels.
        const unsigned threshold = static_cast<unsigned>(kBayer[pageY & 7][x & 7]) * 4 + 2;
        if (gray < threshold) {
          // The leftmost pixel is the highest bit: x = 10 clears 0x20 in byte 1.
          out[x / 8] = static_cast<BYTE>(out[x / 8] & ~(0x80u >> (x % 8)));
          blank = false;
        }
      }
    }
  }
  // Counted before the plug-in test, so bands are counted even when no ImageProcessing call
  // follows.
  ++device.bandsProcessed;
  if (!device.pluginProcessesImages) return;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = device.bandRows;
  header.biPlanes = 1;
  header.biBitCount = 1;
  header.biSizeImage = static_cast<DWORD>(device.bits.size());
  IPPARAMS params{};
  params.dwSize = sizeof params;
  // Tells the plug-in where on the page this band's first row lies.
  params.ptOffset = {0, device.bandTop};
  params.bBanding = device.banding ? TRUE : FALSE;
  params.bBlankBand = blank ? TRUE : FALSE;
  PBYTE result = nullptr;
  // Hands over device.bits itself; the next ProcessBand call overwrites it.
  device.plugin->ImageProcessing(&device.devobj, device.bits.data(), &header, nullptr, 0, &params,
                                 &result);
}

// cairo's cached fonts hold fontconfig objects, so cairo has to let go of them before FcFini runs.
void ReleaseDrawingCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

// The path stores its own address, so it must not be moved or copied after this call.
void InitCorePath(CorePath& path) {
  path.path.lqEnumerator = &kEnumerator;
  path.path.lqOwner = &path;
}

// Red is in the low byte, as in a COLORREF: 0x0000FF is pure red. cairo's own pixels, read in
// Luminance and ProcessBand, have red in the high colour byte.
void SetBrushColor(cairo_t* draw, ULONG color) {
  cairo_set_source_rgb(draw, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       ((color >> 16) & 0xFF) / 255.0);
}

CoreImage::~CoreImage() {
  if (image != nullptr) cairo_surface_destroy(image);
}

// Tries cairo first and falls back to PngPixels on any cairo failure, so `error` comes from that
// second reader alone.
bool LoadCoreImage(const std::string& path, CoreImage& image, std::string& error) {
  image.image = cairo_image_surface_create_from_png(path.c_str());
  const cairo_status_t status = cairo_surface_status(image.image);
  if (status == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image.image);
    image.data = cairo_image_surface_get_data(image.image);
    image.stride = cairo_image_surface_get_stride(image.image);
    image.format = cairo_image_surface_get_format(image.image);
    image.width = cairo_image_surface_get_width(image.image);
    image.height = cairo_image_surface_get_height(image.image);
    image.surface.sizlBitmap = {image.width, image.height};
    return true;
  }
  cairo_surface_destroy(image.image);
  // Cleared so that the destructor does not destroy the surface a second time.
  image.image = nullptr;
  // cairo stops at 32 767 pixels a side; our reader takes any size the file has.
  PngPixels pixels;
  if (!ReadPngPixels(path, pixels, error)) return false;
  // The words move into the image first because `data` will point into them and they must live as
  // long as it does.
  image.words = std::move(pixels.words);
  UseCoreImagePixels(image, image.words.data(), pixels.width, pixels.height, pixels.format);
  return true;
}

void UseCoreImagePixels(CoreImage& image, const std::uint32_t* words, int width, int height,
                        cairo_format_t format) {
  // Only the pointer is kept, and the stride assumes rows of 32-bit words without padding.
  image.data = reinterpret_cast<const unsigned char*>(words);
  image.stride = width * 4;
  image.format = format;
  image.width = width;
  image.height = height;
  image.surface.sizlBitmap = {width, height};
}

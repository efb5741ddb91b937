/*
 * Reads a PNG file into 32-bit words laid out for cairo: RGB24 for opaque images, premultiplied
 * ARGB32 for those with transparency. ReadPngPixels owns the file, the libpng structures and the
 * row buffer, Decode drives libpng, and WordOf packs each pixel. A libpng error jumps from OnError
 * back into Decode, past any destructors in between, which is why the owning objects live one
 * frame further out.
 */
#include "png_pixels.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

// cairo's rounding of premultiplied colour.
std::uint32_t MultiplyAlpha(std::uint32_t alpha, std::uint32_t color) {
  // Divides by 255 with rounding, without a division: alpha 128 and colour 255 give 32640 + 128 =
  // 32768, then (32768 + 128) >> 8 = 128.
  const std::uint32_t temp = alpha * color + 0x80;
  return (temp + (temp >> 8)) >> 8;
}

std::uint32_t WordOf(const png_byte* rgba, bool alpha) {
  const std::uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
  // Without alpha the fourth byte is only filler, so the word is made opaque outright.
  if (!alpha) return 0xFF000000u | (r << 16) | (g << 8) | b;
  const std::uint32_t a = rgba[3];
  // Fully transparent pixels become 0 whatever colour they carry, as premultiplying demands.
  // Half-transparent red (255, 0, 0, 128) becomes 0x80800000.
  if (a == 0) return 0;
  if (a == 0xFF) return 0xFF000000u | (r << 16) | (g << 8) | b;
  return (a << 24) | (MultiplyAlpha(a, r) << 16) | (MultiplyAlpha(a, g) << 8) | MultiplyAlpha(a, b);
}

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadState() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// libpng requires that an error handler never returns. The message is copied first, into the
// caller's string, which outlives the jump.
void OnError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings on standard error.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor lives in this frame.
bool Decode(std::FILE* file, ReadState& state, PngPixels& pixels, std::string& error,
            std::vector<png_byte>& row) {
  // Returns 0 when set up and 1 when OnError jumps back here, so it has to come before the libpng
  // calls below.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_init_io(state.png, file);
  // Lifts libpng's default limit of a million pixels a side; the size check further down takes its
  // place.
  png_set_user_limits(state.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(state.png, state.info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(state.png, state.info, &width, &height, &depth, &colorType, &interlace, nullptr,
               nullptr);
  // The same expansions as cairo's reader: everything becomes 8-bit RGB or RGBA.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state.png);
  if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(state.png);
  if (png_get_valid(state.png, state.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(state.png);
  if (depth == 16) png_set_strip_16(state.png);
  if (depth < 8) png_set_packing(state.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(state.png);
  }
  const int passes = png_set_interlace_handling(state.png);
  // RGB rows get a fourth byte, so both layouts take 4 bytes a pixel. The filler does not change
  // the colour type, so the test below is true only for real alpha.
  png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(state.png, state.info);
  const bool alpha = png_get_color_type(state.png, state.info) == PNG_COLOR_TYPE_RGB_ALPHA;
  // The width bound keeps a row's byte count, four times the width, within a signed 32-bit number.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF) {
    error = "its size is not usable";
    return false;
  }
  pixels.width = static_cast<int>(width);
  pixels.height = static_cast<int>(height);
  pixels.format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  // Interlaced files need the whole image in bytes; others are read row by row.
  const std::size_t rowBytes = std::size_t{width} * 4;
  const std::size_t rows = passes > 1 ? height : 1;
  row.assign(rowBytes * rows, 0);
  pixels.words.assign(std::size_t{width} * height, 0);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      // A pass of an interlaced image fills only some pixels, so its rows must persist from pass
      // to pass. Otherwise one row's buffer is reused.
      png_byte* bytes = row.data() + (passes > 1 ? rowBytes * y : 0);
      png_read_row(state.png, bytes, nullptr);
      // Words are made in the last pass, once the rows are complete.
      if (pass + 1 < passes) continue;
      std::uint32_t* out = pixels.words.data() + std::size_t{width} * y;
      for (png_uint_32 x = 0; x < width; ++x) out[x] = WordOf(bytes + 4 * std::size_t{x}, alpha);
    }
  }
  png_read_end(state.png, nullptr);
  return true;
}

}  // namespace

bool ReadPngPixels(const std::string& path, PngPixels& pixels, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "it cannot be opened";
    return false;
  }
  // Declared after the file, so libpng's structures are freed before the file closes.
  ReadState state;
  std::string reason;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, OnError, OnWarning);
  if (state.png == nullptr) {
    error = "no memory to read it";
    return false;
  }
  state.info = png_create_info_struct(state.png);
  if (state.info == nullptr) {
    error = "no memory to read it";
    return false;
  }
  std::vector<png_byte> row;
  if (!Decode(file.get(), state, pixels, reason, row)) {
    error = reason.empty() ? "it is no PNG that can be read" : "it is damaged (" + reason + ")";
    // A failure halfway leaves size and words partly set; the caller gets an empty image instead.
    pixels = PngPixels{};
    return false;
  }
  return true;
}

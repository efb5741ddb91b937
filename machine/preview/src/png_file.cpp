/*
 * Copies the picture into a cairo image surface and lets cairo encode it as PNG. The surface is
 * released on every way out, and `reason` is written only on failure.
 */
#include "preview/png_file.h"

#include <cairo.h>

#include <cstring>

bool WritePreviewPng(const PreviewImage& image, const std::string& path, std::string& reason) {
  const int width = static_cast<int>(image.Width());
  const int height = static_cast<int>(image.Height());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports a failed creation through an error surface instead of null, and that one is
  // destroyed too.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    reason = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return false;
  }
  // Cairo requires a flush before its pixels are accessed directly, and the mark-dirty call after
  // they were changed.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows may be padded, so each is found by the stride rather than by 4 * width.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      // cairo keeps a pixel as one native 32-bit word, 0x00RRGGBB.
      const Rgb pixel = image.At(x, y);
      const std::uint32_t word =
          std::uint32_t{pixel.r} << 16 | std::uint32_t{pixel.g} << 8 | std::uint32_t{pixel.b};
      std::memcpy(row + 4 * static_cast<std::size_t>(x), &word, sizeof word);
    }
  }
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    reason = path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

// PNG files read in the pixel layout cairo gives them (32-bit words, ARGB32 premultiplied
// when the file has alpha, RGB24 otherwise), for images that cairo refuses because a side
// exceeds its 32 767 pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
  int width = 0;
  int height = 0;
  cairo_format_t format = CAIRO_FORMAT_RGB24;
  std::vector<std::uint32_t> words;  // width words per row
};

// False with the reason when the file is no PNG that can be read.
bool ReadPngPixels(const std::string& path, PngPixels& pixels, std::string& error);

// A picture of the work area: RGB pixels, row 0 at the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};

class PreviewImage {
 public:
  PreviewImage() = default;
  // Every pixel starts white, since a default Rgb has all channels at 255, so a painter writes
  // only what it draws.
  PreviewImage(std::int64_t width, std::int64_t height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}

  std::int64_t Width() const { return width_; }
  std::int64_t Height() const { return height_; }
  // Neither overload checks its range: x must lie in 0..Width()-1 and y in 0..Height()-1.
  Rgb At(std::int64_t x, std::int64_t y) const { return pixels_[Index(x, y)]; }
  Rgb& At(std::int64_t x, std::int64_t y) { return pixels_[Index(x, y)]; }

 private:
  // Pixels lie row by row: in a picture 10 wide, x 3 and y 2 give index 23.
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y * width_ + x);
  }

  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::vector<Rgb> pixels_;
};

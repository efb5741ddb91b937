#include "render/raster/byte_image.h"

#include <bit>
#include <cstring>

namespace {

// Byte i of the word is 0 where bit i (from the top) of the source byte is 0.
struct ExpandTable {
  std::uint64_t masks[256];
  constexpr ExpandTable() : masks() {
    for (unsigned b = 0; b < 256; ++b) {
      std::uint64_t m = 0;
      for (unsigned i = 0; i < 8; ++i) {
        if ((b >> (7 - i)) & 1u) m |= std::uint64_t{0xFF} << (8 * i);
      }
      masks[b] = m;
    }
  }
};
constexpr ExpandTable kExpand;

}  // namespace

void ExpandBitsToBytes(BYTE* destination, const BYTE* rowBits, std::int64_t n) {
  std::int64_t i = 0;
  // Whole source bytes: eight destination bytes masked at once (byte order of the word
  // in memory is the table's, first byte lowest).
  for (; i + 8 <= n; i += 8) {
    const BYTE bits = rowBits[i / 8];
    if (bits == 0xFF) continue;
    std::uint64_t w;
    std::memcpy(&w, destination + i, sizeof w);
    std::uint64_t mask = kExpand.masks[bits];
    if constexpr (std::endian::native == std::endian::big) mask = __builtin_bswap64(mask);
    w &= mask;
    std::memcpy(destination + i, &w, sizeof w);
  }
  for (; i < n; ++i) {
    const unsigned bits = rowBits[i / 8];
    if (((bits >> (7 - i % 8)) & 1u) == 0) destination[i] = 0;
  }
}

void MarkEdges(const BYTE* image, std::int64_t width, std::int64_t height, const ImageArea& area,
               BYTE* edges) {
  std::memset(edges, 0xFF, static_cast<std::size_t>(width * height));
  auto white = [&](std::int64_t r, std::int64_t c) {
    return r < 0 || c < 0 || r >= height || c >= width || image[r * width + c] == 0xFF;
  };
  for (std::int64_t r = area.top; r < area.top + area.height; ++r) {
    for (std::int64_t c = area.left; c < area.left + area.width; ++c) {
      if (image[r * width + c] != 0) continue;
      const bool edge = white(r - 1, c - 1) || white(r - 1, c) || white(r - 1, c + 1) ||
                        white(r, c - 1) || white(r, c + 1) || white(r + 1, c - 1) ||
                        white(r + 1, c) || white(r + 1, c + 1);
      if (edge) edges[r * width + c] = 0;
    }
  }
}

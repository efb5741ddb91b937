#include <array>
#include <cstdint>

#include "render/capture/band_capture.h"

namespace {

// Each source byte's eight pixels as sixteen, every bit twice, most significant first.
constexpr std::array<std::uint16_t, 256> kDoubledBytes = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned doubled = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((byte >> bit) & 1u) doubled |= 3u << (2 * bit);
    }
    table[byte] = static_cast<std::uint16_t>(doubled);
  }
  return table;
}();

}  // namespace

void DoubleRowBits(const BYTE* source, INT width, BYTE* target) {
  if (width <= 0) return;
  const std::size_t pixels = static_cast<std::size_t>(width);
  const std::size_t whole = pixels / 8;
  for (std::size_t i = 0; i < whole; ++i) {
    const std::uint16_t doubled = kDoubledBytes[source[i]];
    target[2 * i] = static_cast<BYTE>(doubled >> 8);
    target[2 * i + 1] = static_cast<BYTE>(doubled);
  }
  const std::size_t rest = pixels % 8;
  if (rest == 0) return;
  // Padding pixels of the source row do not spill into the doubled row.
  const BYTE kept = static_cast<BYTE>(source[whole] & (0xFFu << (8 - rest)));
  const std::uint16_t doubled = kDoubledBytes[kept];
  target[2 * whole] = static_cast<BYTE>(doubled >> 8);
  if (rest > 4) target[2 * whole + 1] = static_cast<BYTE>(doubled);
}

#include "render/raster/bit_runs.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using Word = std::uint64_t;
constexpr Word kAllWhite = ~Word{0};

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Eight row bytes as one word, the first byte in the top bits.
Word LoadWord(const BYTE* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

void StoreWord(BYTE* p, Word w) {
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

// Every byte's bits reversed, the bytes themselves in place.
Word ReverseBitsInBytes(Word w) {
  w = ((w >> 1) & 0x5555555555555555u) | ((w & 0x5555555555555555u) << 1);
  w = ((w >> 2) & 0x3333333333333333u) | ((w & 0x3333333333333333u) << 2);
  return ((w >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((w & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

// The bits of a run's row seen as a stream: bytes [first, end) are the run's own, every
// other byte reads as white, so nothing outside the run's bytes is ever read.
class RunBits {
 public:
  RunBits(const BYTE* row, std::int64_t firstByte, std::int64_t endByte)
      : row_(row), first_(firstByte), end_(endByte) {}

  // Bits [bit, bit + 64) of the row, the first in the top bit.
  Word At(std::int64_t bit) const {
    const std::int64_t byte = bit >= 0 ? bit / 8 : -((-bit + 7) / 8);
    const int shift = static_cast<int>(bit - byte * 8);
    if (byte >= first_ && byte + 9 <= end_) {
      const Word high = LoadWord(row_ + byte);
      if (shift == 0) return high;
      return (high << shift) | (Word{row_[byte + 8]} >> (8 - shift));
    }
    Word w = 0;
    for (int i = 0; i < 8; ++i) w = (w << 8) | ByteAt(byte + i);
    if (shift == 0) return w;
    return (w << shift) | (Word{ByteAt(byte + 8)} >> (8 - shift));
  }

 private:
  BYTE ByteAt(std::int64_t i) const { return i >= first_ && i < end_ ? row_[i] : BYTE{0xFF}; }

  const BYTE* row_;
  std::int64_t first_;
  std::int64_t end_;
};

// Writes the destination bits [0, total) word by word; bits before `lead` and from `total`
// on within the touched bytes become 1. `wordAt(j)` gives destination bits [64j, 64j + 64).
template <typename WordAt>
void StoreRun(BYTE* destination, int lead, std::int64_t total, WordAt wordAt) {
  const std::int64_t bytes = (total + 7) / 8;
  for (std::int64_t j = 0; j * 8 < bytes; ++j) {
    Word w = wordAt(j);
    if (j == 0 && lead > 0) w |= kAllWhite << (64 - lead);
    const std::int64_t left = total - j * 64;
    if (left < 64) w |= kAllWhite >> left;
    BYTE* out = destination + j * 8;
    const std::int64_t count = bytes - j * 8;
    if (count >= 8) {
      StoreWord(out, w);
    } else {
      for (std::int64_t i = 0; i < count; ++i) out[i] = static_cast<BYTE>(w >> (56 - 8 * i));
    }
  }
}

BYTE HeadMask(int x) {
  return static_cast<BYTE>(0xFFu >> (x % 8));
}

BYTE TailMask(int lastPixel) {
  return static_cast<BYTE>(0xFFu << (7 - lastPixel % 8));
}

}  // namespace

BYTE ReverseByteBits(BYTE b) {
  unsigned v = b;
  v = ((v >> 1) & 0x55u) | ((v & 0x55u) << 1);
  v = ((v >> 2) & 0x33u) | ((v & 0x33u) << 2);
  return static_cast<BYTE>((v >> 4) | ((v & 0x0Fu) << 4));
}

void CopyBitRun(BYTE* destination, int destinationBit, const BYTE* row, int x, int n) {
  if (n <= 0) return;
  const RunBits bits(row, x / 8, (std::int64_t{x} + n - 1) / 8 + 1);
  const std::int64_t start = std::int64_t{x} - destinationBit;
  StoreRun(destination, destinationBit, std::int64_t{destinationBit} + n,
           [&](std::int64_t j) { return bits.At(start + 64 * j); });
}

void CopyBitRunReversed(BYTE* destination, int destinationBit, const BYTE* row, int x, int n) {
  if (n <= 0) return;
  const RunBits bits(row, x / 8, (std::int64_t{x} + n - 1) / 8 + 1);
  // Destination bit t holds pixel end - 1 - t.
  const std::int64_t end = std::int64_t{x} + n + destinationBit;
  StoreRun(destination, destinationBit, std::int64_t{destinationBit} + n, [&](std::int64_t j) {
    const Word w = bits.At(end - 64 * (j + 1));
    return ReverseBitsInBytes(__builtin_bswap64(w));
  });
}

void InvertBitRun(BYTE* row, int x, int n) {
  if (n <= 0) return;
  const int last = x + (n - 1);
  const int first = x / 8;
  const int end = last / 8;
  if (first == end) {
    row[first] ^= static_cast<BYTE>(HeadMask(x) & TailMask(last));
    return;
  }
  row[first] ^= HeadMask(x);
  int i = first + 1;
  for (; i + 8 <= end; i += 8) StoreWord(row + i, ~LoadWord(row + i));
  for (; i < end; ++i) row[i] = static_cast<BYTE>(~row[i]);
  row[end] ^= TailMask(last);
}

bool IsWhiteRun(const BYTE* row, int x, int n) {
  if (n <= 0) return true;
  const int last = x + (n - 1);
  const int first = x / 8;
  const int end = last / 8;
  if (first == end) {
    const BYTE mask = static_cast<BYTE>(HeadMask(x) & TailMask(last));
    return (row[first] & mask) == mask;
  }
  if ((row[first] & HeadMask(x)) != HeadMask(x)) return false;
  if ((row[end] & TailMask(last)) != TailMask(last)) return false;
  int i = first + 1;
  for (; i + 8 <= end; i += 8) {
    if (LoadWord(row + i) != kAllWhite) return false;
  }
  for (; i < end; ++i) {
    if (row[i] != 0xFF) return false;
  }
  return true;
}

#include "render/raster/bit_runs.h"

#include <algorithm>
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
  const std::int64_t first = x / 8;
  const std::int64_t end = (std::int64_t{x} + n - 1) / 8 + 1;
  const std::int64_t bytes = (std::int64_t{destinationBit} + n + 7) / 8;
  // Destination byte k takes source bits [8k + from, 8k + from + 8).
  const std::int64_t from = std::int64_t{x} - destinationBit;
  const std::int64_t base = from >= 0 ? from / 8 : -((-from + 7) / 8);
  const int shift = static_cast<int>(from - base * 8);
  if (shift == 0) {
    // Same bit position: the run's bytes as they are.
    std::memcpy(destination, row + first, static_cast<std::size_t>(bytes));
  } else {
    // Bytes outside the run are never read; they read white, and those bits are
    // overwritten below anyway.
    const auto at = [&](std::int64_t i) -> unsigned {
      return i >= first && i < end ? row[i] : 0xFFu;
    };
    const auto rightShift = 8 - shift;
    const auto join = [&](unsigned high, unsigned low) {
      return static_cast<BYTE>((high << shift) | (low >> rightShift));
    };
    // Bytes whose two source bytes both lie in the run, in one plain loop the compiler
    // can widen.
    const std::int64_t inFirst = std::max<std::int64_t>(first - base, 0);
    const std::int64_t inEnd = std::max(std::min(end - 1 - base, bytes), inFirst);
    for (std::int64_t k = 0; k < inFirst && k < bytes; ++k) {
      destination[k] = join(at(base + k), at(base + k + 1));
    }
    // Each byte from the pair it straddles, read as one 16-bit number.
    const BYTE* source = row + base;
    for (std::int64_t k = inFirst; k < inEnd; ++k) {
      const auto pair = static_cast<std::uint16_t>((source[k] << 8) | source[k + 1]);
      destination[k] = static_cast<BYTE>(pair >> rightShift);
    }
    for (std::int64_t k = inEnd; k < bytes; ++k) {
      destination[k] = join(at(base + k), at(base + k + 1));
    }
  }
  if (destinationBit > 0) destination[0] |= static_cast<BYTE>(0xFFu << (8 - destinationBit));
  const int after = static_cast<int>(bytes * 8 - destinationBit - n);
  destination[bytes - 1] |= static_cast<BYTE>((1u << after) - 1u);
}

void CopyBitRunReversed(BYTE* destination, int destinationBit, const BYTE* row, int x, int n) {
  if (n <= 0) return;
  const std::int64_t first = x / 8;
  const std::int64_t end = (std::int64_t{x} + n - 1) / 8 + 1;
  const std::int64_t bytes = (std::int64_t{destinationBit} + n + 7) / 8;
  // Destination bit t holds source bit x + n - 1 + destinationBit - t, so byte k takes the
  // source bits [low - 8k, low - 8k + 8), last one first.
  const std::int64_t low = std::int64_t{x} + n + destinationBit - 8;
  const std::int64_t base = low >= 0 ? low / 8 : -((-low + 7) / 8);
  const int shift = static_cast<int>(low - base * 8);
  const int rightShift = 8 - shift;
  const auto at = [&](std::int64_t i) -> unsigned {
    return i >= first && i < end ? row[i] : 0xFFu;
  };
  const auto window = [&](unsigned high, unsigned lowByte) {
    return ReverseByteBits(static_cast<BYTE>(((high << 8) | lowByte) >> rightShift));
  };
  // Source byte base - k (and the one after it) inside the run.
  const std::int64_t inFirst = std::max<std::int64_t>(base - (end - 2), 0);
  const std::int64_t inEnd = std::max(std::min(base - first + 1, bytes), inFirst);
  for (std::int64_t k = 0; k < inFirst && k < bytes; ++k) {
    destination[k] = window(at(base - k), at(base - k + 1));
  }
  // Eight destination bytes at a time: the 64 source bits they take, from the top of
  // the group's source bytes down, each byte's bits turned round; stored with the first
  // byte in the word's low bits, the group's bytes come out in reverse order too.
  std::int64_t group = inFirst;
  for (; group + 8 <= inEnd; group += 8) {
    const BYTE* source = row + (base - group - 7);
    Word w = LoadWord(source);
    if (shift > 0) w = (w << shift) | (Word{source[8]} >> rightShift);
    w = ReverseBitsInBytes(w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    std::memcpy(destination + group, &w, sizeof w);
  }
  for (std::int64_t k = group; k < inEnd; ++k) {
    destination[k] = window(row[base - k], row[base - k + 1]);
  }
  for (std::int64_t k = inEnd; k < bytes; ++k) {
    destination[k] = window(at(base - k), at(base - k + 1));
  }
  if (destinationBit > 0) destination[0] |= static_cast<BYTE>(0xFFu << (8 - destinationBit));
  const int after = static_cast<int>(bytes * 8 - destinationBit - n);
  destination[bytes - 1] |= static_cast<BYTE>((1u << after) - 1u);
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

// The word-wide bit runs against a plain bit-by-bit reference, on random runs of every
// offset and length, with guard bytes around the buffers to catch touches outside them.
#include "render/raster/bit_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

bool Bit(const Bytes& b, int i) {
  return ((b[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1) != 0;
}

void SetBit(Bytes& b, int i, bool v) {
  const auto mask = static_cast<BYTE>(0x80u >> (i % 8));
  BYTE& byte = b[static_cast<std::size_t>(i / 8)];
  byte = static_cast<BYTE>(v ? byte | mask : byte & ~mask);
}

// The run's bytes of the destination: bits before and after the run set, then the run.
Bytes ReferenceCopy(const Bytes& before, int d, const Bytes& row, int x, int n, bool reversed) {
  Bytes out = before;
  const int bytes = (d + n + 7) / 8;
  for (int i = 0; i < bytes * 8; ++i) SetBit(out, i, true);
  for (int i = 0; i < n; ++i) SetBit(out, d + i, Bit(row, reversed ? x + n - 1 - i : x + i));
  return out;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (BYTE& v : b) v = static_cast<BYTE>(rng());
  return b;
}

constexpr int kRowBytes = 40;

// Rows are copied into a buffer that ends exactly where the run's last byte does, so a
// read past it is seen by the address sanitizer.
struct Case {
  int x;
  int n;
  int d;
};

std::vector<Case> Cases(std::mt19937& rng) {
  std::vector<Case> cases;
  for (int x = 0; x < 24; ++x) {
    for (int n = 1; n <= 150; ++n) cases.push_back({x, n, static_cast<int>(rng() % 8)});
  }
  for (int i = 0; i < 2000; ++i) {
    const int x = static_cast<int>(rng() % (kRowBytes * 8));
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(kRowBytes * 8 - x));
    cases.push_back({x, n, static_cast<int>(rng() % 8)});
  }
  return cases;
}

TEST(BitRuns, ReverseByteBits) {
  EXPECT_EQ(ReverseByteBits(0x01), 0x80);
  EXPECT_EQ(ReverseByteBits(0xC4), 0x23);
  for (int b = 0; b < 256; ++b) {
    int reference = 0;
    for (int i = 0; i < 8; ++i) reference |= ((b >> i) & 1) << (7 - i);
    EXPECT_EQ(ReverseByteBits(static_cast<BYTE>(b)), reference);
  }
}

TEST(BitRuns, CopiesMatchTheBitByBitReference) {
  std::mt19937 rng(7);
  for (const Case& c : Cases(rng)) {
    for (const bool reversed : {false, true}) {
      const Bytes source = RandomBytes(rng, kRowBytes);
      // The row ends with the run's last byte; the run starts in its first byte.
      const std::size_t first = static_cast<std::size_t>(c.x / 8);
      const std::size_t end = static_cast<std::size_t>((c.x + c.n - 1) / 8 + 1);
      const std::vector<BYTE> exact(source.begin() + static_cast<std::ptrdiff_t>(first),
                                    source.begin() + static_cast<std::ptrdiff_t>(end));
      const int x = c.x % 8;
      const Bytes destination = RandomBytes(rng, 48);
      const Bytes expected = ReferenceCopy(destination, c.d, exact, x, c.n, reversed);
      const std::size_t touched = static_cast<std::size_t>((c.d + c.n + 7) / 8);
      Bytes out(destination.begin(), destination.begin() + static_cast<std::ptrdiff_t>(touched));
      if (reversed) {
        CopyBitRunReversed(out.data(), c.d, exact.data(), x, c.n);
      } else {
        CopyBitRun(out.data(), c.d, exact.data(), x, c.n);
      }
      const Bytes want(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(touched));
      ASSERT_EQ(out, want) << "x " << c.x << " n " << c.n << " bit " << c.d
                           << (reversed ? " reversed" : "");
    }
  }
}

TEST(BitRuns, InvertAndWhiteRunsMatchTheReference) {
  std::mt19937 rng(11);
  for (const Case& c : Cases(rng)) {
    Bytes row = RandomBytes(rng, kRowBytes);
    Bytes expected = row;
    for (int i = 0; i < c.n; ++i) SetBit(expected, c.x + i, !Bit(row, c.x + i));
    InvertBitRun(row.data(), c.x, c.n);
    ASSERT_EQ(row, expected) << "x " << c.x << " n " << c.n;

    // White runs: all white, then one ink pixel at a random place inside or just outside.
    Bytes white = RandomBytes(rng, kRowBytes);
    for (int i = 0; i < c.n; ++i) SetBit(white, c.x + i, true);
    ASSERT_TRUE(IsWhiteRun(white.data(), c.x, c.n)) << "x " << c.x << " n " << c.n;
    const int ink = c.x + static_cast<int>(rng() % static_cast<unsigned>(c.n));
    SetBit(white, ink, false);
    ASSERT_FALSE(IsWhiteRun(white.data(), c.x, c.n)) << "x " << c.x << " n " << c.n;
  }
}

TEST(BitRuns, EmptyRunsAreWhiteAndTouchNothing) {
  Bytes row = {0x00, 0x00};
  EXPECT_TRUE(IsWhiteRun(row.data(), 3, 0));
  EXPECT_TRUE(IsWhiteRun(row.data(), 3, -5));
  InvertBitRun(row.data(), 3, 0);
  CopyBitRun(row.data(), 2, row.data(), 0, 0);
  EXPECT_EQ(row, (Bytes{0x00, 0x00}));
}

}  // namespace

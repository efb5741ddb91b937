#include "nearest_scan.h"

#include <cpuid.h>

#include <cstdint>

namespace nearest_scan {
namespace {

// The loops, inlined into a plain and an AVX2 build of each scan.
[[gnu::always_inline]] inline INT MinOfBlock(const INT* px, const INT* py, INT x, INT y) {
  INT m = INT32_MAX;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const INT d = Distance(px[i], py[i], x, y);
    m = d < m ? d : m;
  }
  return m;
}

[[gnu::always_inline]] inline INT MinOfBlock2(const INT* ax, const INT* ay, const INT* bx,
                                              const INT* by, INT x, INT y) {
  INT m = INT32_MAX;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const INT a = Distance(ax[i], ay[i], x, y);
    const INT b = Distance(bx[i], by[i], x, y);
    const INT d = a < b ? a : b;
    m = d < m ? d : m;
  }
  return m;
}

__attribute__((target("avx2"))) INT MinOfBlockAvx2(const INT* px, const INT* py, INT x, INT y) {
  return MinOfBlock(px, py, x, y);
}

__attribute__((target("avx2"))) INT MinOfBlock2Avx2(const INT* ax, const INT* ay, const INT* bx,
                                                    const INT* by, INT x, INT y) {
  return MinOfBlock2(ax, ay, bx, by, x, y);
}

// Asked once, at the first scan: the plug-in has no constructors that could ask at load time.
bool HasAvx2() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6) != 0x6) return false;  // the system saves the YMM registers
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return (b & bit_AVX2) != 0;
  }();
  return has;
}

}  // namespace

INT BlockMin(const INT* px, const INT* py, INT x, INT y) {
  return HasAvx2() ? MinOfBlockAvx2(px, py, x, y) : MinOfBlock(px, py, x, y);
}

INT BlockMin2(const INT* ax, const INT* ay, const INT* bx, const INT* by, INT x, INT y) {
  return HasAvx2() ? MinOfBlock2Avx2(ax, ay, bx, by, x, y) : MinOfBlock2(ax, ay, bx, by, x, y);
}

}  // namespace nearest_scan

#include "nearest_scan.h"

#include <cstdint>

namespace nearest_scan {

// One build per vector unit; the loader picks the one the processor runs.
__attribute__((target_clones("avx2", "default"))) INT BlockMin(const INT* px, const INT* py, INT x,
                                                               INT y) {
  INT m = INT32_MAX;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const INT d = Distance(px[i], py[i], x, y);
    m = d < m ? d : m;
  }
  return m;
}

__attribute__((target_clones("avx2", "default"))) INT BlockMin2(const INT* ax, const INT* ay,
                                                                const INT* bx, const INT* by, INT x,
                                                                INT y) {
  INT m = INT32_MAX;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const INT a = Distance(ax[i], ay[i], x, y);
    const INT b = Distance(bx[i], by[i], x, y);
    const INT d = a < b ? a : b;
    m = d < m ? d : m;
  }
  return m;
}

}  // namespace nearest_scan

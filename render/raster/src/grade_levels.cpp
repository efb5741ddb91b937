#include <algorithm>
#include <limits>

#include "heap_array.h"
#include "render/raster/grade.h"

int GradeLevelsOf(std::int32_t gradeLevel) {
  return std::clamp<std::int32_t>(gradeLevel, kMinGradeLevel, kMaxGradeLevel);
}

int GradeGradientOf(std::int32_t gradeGradient, int levels) {
  return gradeGradient < levels ? levels - 1 : gradeGradient;
}

std::int64_t GradeRadius(int gradient, int levels, int level) {
  return gradient - std::int64_t{level - 1} * (gradient / (levels - 1));
}

GradePowerTable GradePowerTableOf(std::int32_t gPower, std::int32_t topDepth, int levels) {
  GradePowerTable table{};
  const std::int64_t k = ((100 - std::int64_t{topDepth}) * gPower / 100) / (levels - 1);
  for (int i = 0; i < levels; ++i) {
    table.power[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(gPower - i * k, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
  }
  return table;
}

namespace {

// Squared distances to the nearest edge pixel along one row, from the vertical distances
// of every column (Felzenszwalb and Huttenlocher's lower envelope of parabolas). Columns
// whose edge pixels are `far` or more away take no part: they bring no pixel within reach.
class RowEnvelope {
 public:
  RowEnvelope(HANDLE heap, std::int64_t width)
      : apex_(heap, width), height_(heap, width), bound_(heap, width + 1) {}

  bool ok() const { return apex_.get() != nullptr && height_.get() != nullptr && bound_.get(); }

  // False when no column is within reach.
  bool Build(const std::uint16_t* vertical, std::int64_t width, std::uint16_t far) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    k_ = -1;
    for (std::int64_t q = 0; q < width; ++q) {
      if (vertical[q] >= far) continue;
      const std::int64_t f = std::int64_t{vertical[q]} * vertical[q];
      if (k_ < 0) {
        k_ = 0;
        apex_[0] = q;
        height_[0] = f;
        bound_[0] = -kInf;
        bound_[1] = kInf;
        continue;
      }
      double s = 0;
      while (true) {
        const std::int64_t v = apex_[k_];
        s = static_cast<double>((f + q * q) - (height_[k_] + v * v)) /
            static_cast<double>(2 * (q - v));
        if (s > bound_[k_]) break;
        --k_;
      }
      ++k_;
      apex_[k_] = q;
      height_[k_] = f;
      bound_[k_] = s;
      bound_[k_ + 1] = kInf;
    }
    scan_ = 0;
    return k_ >= 0;
  }

  // Squared distance at column c; columns asked for in increasing order.
  std::int64_t At(std::int64_t c) {
    while (bound_[scan_ + 1] < static_cast<double>(c)) ++scan_;
    const std::int64_t dx = c - apex_[scan_];
    return dx * dx + height_[scan_];
  }

 private:
  HeapArray<std::int64_t> apex_;
  HeapArray<std::int64_t> height_;
  HeapArray<double> bound_;
  std::int64_t k_ = -1;
  std::int64_t scan_ = 0;
};

}  // namespace

bool PaintGradeLevels(HANDLE heap, BYTE* levels, const BYTE* edges, std::int64_t width,
                      std::int64_t height, int gradient, int levelCount) {
  if (width <= 0 || height <= 0) return true;
  // The widest disc is level 1's; the gradient is a 16-bit setting.
  gradient = std::clamp(gradient, 1, 0x7FFF);
  const auto far = static_cast<std::uint16_t>(gradient + 1);
  HeapArray<std::uint16_t> vertical(heap, width * height);
  RowEnvelope envelope(heap, width);
  if (vertical.get() == nullptr || !envelope.ok()) return false;

  // Vertical distance to the nearest edge pixel of the column, "far" beyond reach.
  for (std::int64_t r = 0; r < height; ++r) {
    std::uint16_t* row = vertical.get() + r * width;
    const std::uint16_t* above = row - width;
    const BYTE* edge = edges + r * width;
    for (std::int64_t c = 0; c < width; ++c) {
      std::uint16_t d = far;
      if (edge[c] == 0) {
        d = 0;
      } else if (r > 0 && above[c] < far) {
        d = static_cast<std::uint16_t>(above[c] + 1);
      }
      row[c] = d;
    }
  }
  for (std::int64_t r = height - 2; r >= 0; --r) {
    std::uint16_t* row = vertical.get() + r * width;
    const std::uint16_t* below = row + width;
    for (std::int64_t c = 0; c < width; ++c) {
      if (below[c] + 1 < row[c]) row[c] = static_cast<std::uint16_t>(below[c] + 1);
    }
  }

  std::int64_t reach2[kMaxGradeLevel] = {};
  for (int i = 1; i < levelCount; ++i) {
    const std::int64_t d = GradeRadius(gradient, levelCount, i);
    reach2[i] = d * d;
  }
  for (std::int64_t r = 0; r < height; ++r) {
    if (!envelope.Build(vertical.get() + r * width, width, far)) continue;
    BYTE* row = levels + r * width;
    for (std::int64_t c = 0; c < width; ++c) {
      if (row[c] != 0) continue;
      const std::int64_t d2 = envelope.At(c);
      for (int i = levelCount - 1; i >= 1; --i) {
        if (d2 <= reach2[i]) {
          row[c] = static_cast<BYTE>(i);
          break;
        }
      }
    }
  }
  return true;
}

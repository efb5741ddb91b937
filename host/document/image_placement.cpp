/*
 * Turns an image and a matrix into one stretching blit that carries only the pixels needed inside
 * the clip. The matrix maps the unit square, with the image's first row at v = 0, onto the page: x
 * = m[0]u + m[2]v + m[4], y = m[1]u + m[3]v + m[5]. Images parallel to the page axes are cropped
 * and copied pixel for pixel, and the blit does the scaling and mirroring; others are resampled
 * here into an upright bitmap. The call is filled in only on success.
 */
#include "image_placement.h"

#include <algorithm>
#include <cmath>

#include "numeric/saturating_truncate.h"

namespace {

// Entries of the matrix this small, in page pixels over the whole image, are taken as 0.
constexpr double kStraight = 1e-6;

// Halves go up, also below zero: 2.5 becomes 3 and -0.5 becomes 0.
LONG Round(double value) {
  return SaturatingTruncate<LONG>(std::floor(value + 0.5));
}

// The columns [c0, c1) and rows [r0, r1) of an upright image, spanning page x from `x0` to
// `x1` and page y from `y0` to `y1` (either may run backwards), that show inside `clip`.
bool VisibleRange(double x0, double x1, int count, double low, double high, int& first, int& last) {
  // Clip edges become fractions of the span. With x0 = 100, x1 = 300, 10 columns and a clip from
  // 150 to 210 they are 0.25 and 0.55, giving columns 2 up to but not including 6. A backwards
  // span yields them in reverse order, hence the swap.
  const double span = x1 - x0;
  double u0 = (low - x0) / span, u1 = (high - x0) / span;
  if (u0 > u1) std::swap(u0, u1);
  u0 = std::max(u0, 0.0);
  u1 = std::min(u1, 1.0);
  // Written as a negation so that NaN, which a zero span can produce, is refused too.
  if (!(u0 < u1)) return false;
  first = std::clamp(static_cast<int>(std::floor(u0 * count)), 0, count - 1);
  last = std::clamp(static_cast<int>(std::ceil(u1 * count)), first + 1, count);
  return true;
}

bool Upright(const std::uint32_t* argb, int width, int height, double x0, double x1, double y0,
             double y1, bool transposed, const ClipRect& clip, BlitCall& call) {
  // Bitmap columns run along page x; with `transposed` the source's rows do.
  const int columns = transposed ? height : width;
  const int rows = transposed ? width : height;
  int c0 = 0, c1 = columns, r0 = 0, r1 = rows;
  if (!VisibleRange(x0, x1, columns, clip.left, clip.right, c0, c1) ||
      !VisibleRange(y0, y1, rows, clip.top, clip.bottom, r0, r1)) {
    return false;
  }
  auto image = std::make_shared<DocumentImage>();
  image->width = c1 - c0;
  image->height = r1 - r0;
  image->pixels.resize(static_cast<std::size_t>(image->width) *
                       static_cast<std::size_t>(image->height));
  for (int r = r0; r < r1; ++r) {
    std::uint32_t* out = image->pixels.data() +
                         static_cast<std::size_t>(r - r0) * static_cast<std::size_t>(image->width);
    for (int c = c0; c < c1; ++c) {
      // When transposed, c counts source rows and r source columns: in an image 3 wide and 2 high,
      // c = 1 and r = 2 read index 5, the last pixel.
      const int from = transposed ? c * width + r : r * width + c;
      out[c - c0] = argb[static_cast<std::size_t>(from)];
    }
  }
  call.kind = BlitKind::StretchBlt;
  // Edges are measured on the whole span, so cropping does not shift the pixels that remain:
  // columns 2 to 6 of 10 between 100 and 300 land on 140 to 220. A backwards span leaves left
  // greater than right, which mirrors the image.
  call.left = Round(x0 + (x1 - x0) * c0 / columns);
  call.right = Round(x0 + (x1 - x0) * c1 / columns);
  call.top = Round(y0 + (y1 - y0) * r0 / rows);
  call.bottom = Round(y0 + (y1 - y0) * r1 / rows);
  // An image thinner than a pixel still covers one.
  if (call.left == call.right) call.right += x1 >= x0 ? 1 : -1;
  if (call.top == call.bottom) call.bottom += y1 >= y0 ? 1 : -1;
  call.image = std::move(image);
  return true;
}

bool Turned(const std::uint32_t* argb, int width, int height, const double m[6],
            const ClipRect& clip, BlitCall& call) {
  const double det = m[0] * m[3] - m[1] * m[2];
  // A determinant near zero means the square has collapsed to a line or point and cannot be mapped
  // back.
  if (!(std::fabs(det) > 1e-9)) return false;
  // The box starts at the corner for (0, 0) and grows to take in the other three.
  ClipRect box{m[4], m[5], m[4], m[5]};
  for (const auto& [u, v] : {std::pair{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
    const double x = m[0] * u + m[2] * v + m[4], y = m[1] * u + m[3] * v + m[5];
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
           std::max(box.bottom, y)};
  }
  const ClipRect shown = box.Intersect(clip);
  if (shown.Empty()) return false;
  const LONG left = Round(std::floor(shown.left)), top = Round(std::floor(shown.top));
  const LONG right = Round(std::ceil(shown.right)), bottom = Round(std::ceil(shown.bottom));
  const double area = static_cast<double>(right - left) * static_cast<double>(bottom - top);
  // Both sides shrink by the same factor: an area four times the limit gives 0.5. Rounding up
  // afterwards can exceed the limit slightly.
  const double scale = area > kTurnedBitmapPixels ? std::sqrt(kTurnedBitmapPixels / area) : 1.0;
  auto image = std::make_shared<DocumentImage>();
  image->width = std::max(1, static_cast<int>(std::ceil((right - left) * scale)));
  image->height = std::max(1, static_cast<int>(std::ceil((bottom - top) * scale)));
  // Zero is fully transparent, and pixels of the box outside the turned image keep it.
  image->pixels.assign(
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height), 0);
  const double stepX = static_cast<double>(right - left) / image->width;
  const double stepY = static_cast<double>(bottom - top) / image->height;
  for (int j = 0; j < image->height; ++j) {
    // Samples are taken at pixel centres; subtracting the offset here leaves only the 2 by 2 part
    // to invert.
    const double y = top + (j + 0.5) * stepY - m[5];
    for (int i = 0; i < image->width; ++i) {
      const double x = left + (i + 0.5) * stepX - m[4];
      // Back onto the unit square, nearest source pixel.
      const double u = (m[3] * x - m[2] * y) / det, v = (m[0] * y - m[1] * x) / det;
      if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;
      // A fraction just below 1 can round up to the full width when multiplied, so the index is
      // capped.
      const int sx = std::min(width - 1, static_cast<int>(u * width));
      const int sy = std::min(height - 1, static_cast<int>(v * height));
      image->pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(image->width) +
                    static_cast<std::size_t>(i)] =
          argb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(sx)];
    }
  }
  call.kind = BlitKind::StretchBlt;
  call.left = left;
  call.top = top;
  call.right = right;
  call.bottom = bottom;
  call.image = std::move(image);
  return true;
}

}  // namespace

bool PlaceImage(const std::uint32_t* argb, int width, int height, const double m[6],
                const ClipRect& clip, BlitCall& call) {
  if (width <= 0 || height <= 0) return false;
  // For example, {200, 0, 0, -100, 50, 300} spans x from 50 to 250 and y from 300 back to 200, an
  // upside-down image.
  if (std::fabs(m[1]) < kStraight && std::fabs(m[2]) < kStraight) {
    return Upright(argb, width, height, m[4], m[4] + m[0], m[5], m[5] + m[3], false, clip, call);
  }
  if (std::fabs(m[0]) < kStraight && std::fabs(m[3]) < kStraight) {
    // Page x follows the image's rows, page y its columns.
    return Upright(argb, width, height, m[4], m[4] + m[2], m[5], m[5] + m[1], true, clip, call);
  }
  return Turned(argb, width, height, m, clip, call);
}

/*
 * Paints a trace in layers so that the order of the job does not decide what covers what. Cuts go
 * straight into the image and mark their pixels, while engraving adds up as ink and travel is only
 * flagged. Finish then fills the pixels no cut has claimed, ink before travel, so it has to run
 * once the whole trace is in.
 */
#include "preview_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numeric/saturating_truncate.h"
#include "preview/job_preview.h"

namespace {

std::int64_t Floor(double value) {
  return SaturatingTruncate<std::int64_t>(std::floor(value));
}

// Cuts [t0, t1] of the segment p + t * d down to where low <= p + t * d <= high.
bool ClipAxis(double p, double d, double low, double high, double& t0, double& t1) {
  // A segment parallel to the limits has no crossing to compute: it lies within them entirely or
  // not at all.
  if (d == 0) return p >= low && p <= high;
  double a = (low - p) / d;
  double b = (high - p) / d;
  // A negative direction meets the high limit first, so the two crossings change places.
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

}  // namespace

PreviewPainter::PreviewPainter(PreviewImage& image, const TraceExtent& extent, double scale,
                               bool showTravel)
    : image_(image),
      extent_(extent),
      scale_(scale),
      showTravel_(showTravel),
      cut_(static_cast<std::size_t>(image.Width() * image.Height())),
      travel_(cut_.size()),
      ink_(cut_.size()) {}

double PreviewPainter::U(std::int64_t x) const {
  return static_cast<double>(x - extent_.x0) * scale_;
}

// Flips y, as rows count downwards: with y from 0 to 100 and scale 0.5, step 99 lands at 0 and
// step 0 at 49.5.
double PreviewPainter::V(std::int64_t y) const {
  return static_cast<double>(extent_.y1 - 1 - y) * scale_;
}

void PreviewPainter::OnStroke(const Stroke& stroke) {
  if (stroke.kind == StrokeKind::Travel && !showTravel_) return;
  Paint paint = Paint::Engrave;
  // For engraving the grey travels in all three channels; Put reads it back from the red one.
  Rgb colour{stroke.grey, stroke.grey, stroke.grey};
  if (stroke.kind == StrokeKind::Cut) {
    paint = Paint::Cut;
    colour = PenColour(stroke.pen);
  } else if (stroke.kind == StrokeKind::Travel) {
    paint = Paint::Travel;
    colour = kTravelColour;
  }
  Line(U(stroke.from.x), V(stroke.from.y), U(stroke.to.x), V(stroke.to.y), paint, colour);
}

void PreviewPainter::OnCells(const EngravedCells& cells) {
  if (cells.x1 <= cells.x0 || cells.y1 <= cells.y0) return;
  // The cells' box in continuous pixels, clipped to the picture.
  const double width = static_cast<double>(image_.Width());
  const double height = static_cast<double>(image_.Height());
  const double left = std::max(0.0, U(cells.x0));
  const double right = std::min(width, U(cells.x1));
  // The flip swaps the edges: the highest row, y1 - 1, gives the top, and one step below y0 gives
  // the bottom.
  const double top = std::max(0.0, V(cells.y1 - 1));
  const double bottom = std::min(height, V(cells.y0 - 1));
  if (left >= right || top >= bottom) return;
  for (std::int64_t r = Floor(top); static_cast<double>(r) < bottom; ++r) {
    const double rows =
        std::min(bottom, static_cast<double>(r + 1)) - std::max(top, static_cast<double>(r));
    for (std::int64_t c = Floor(left); static_cast<double>(c) < right; ++c) {
      const double columns =
          std::min(right, static_cast<double>(c + 1)) - std::max(left, static_cast<double>(c));
      // The share is the overlapped area: at scale 0.5 one black fine cell covers 0.25 of a pixel,
      // and four such cells fill it.
      Burn(static_cast<std::size_t>(r * image_.Width() + c), cells.grey, rows * columns);
    }
  }
}

void PreviewPainter::Finish() {
  for (std::int64_t y = 0; y < image_.Height(); ++y) {
    for (std::int64_t x = 0; x < image_.Width(); ++x) {
      const std::size_t index = static_cast<std::size_t>(y * image_.Width() + x);
      if (cut_[index]) continue;
      if (ink_[index] > 0) {
        // Overlapping burns can add up past 1, so ink is capped at black. Ink of 0.25 gives grey
        // 191.
        const double light = 255.0 * (1.0 - std::min(1.0, ink_[index]));
        const auto grey = static_cast<std::uint8_t>(std::lround(light));
        image_.At(x, y) = {grey, grey, grey};
      } else if (travel_[index]) {
        image_.At(x, y) = kTravelColour;
      }
    }
  }
}

void PreviewPainter::Line(double u0, double v0, double u1, double v1, Paint paint, Rgb colour) {
  // Clip first: a move may run far beyond the picture.
  double t0 = 0;
  double t1 = 1;
  const double du = u1 - u0;
  const double dv = v1 - v0;
  // The largest value below the width, so that rounding down gives at most the last column.
  const double right = std::nextafter(static_cast<double>(image_.Width()), 0.0);
  const double bottom = std::nextafter(static_cast<double>(image_.Height()), 0.0);
  if (!ClipAxis(u0, du, 0, right, t0, t1) || !ClipAxis(v0, dv, 0, bottom, t0, t1)) return;
  std::int64_t x = Floor(u0 + t0 * du);
  std::int64_t y = Floor(v0 + t0 * dv);
  // An unclipped end uses its exact coordinate, because u0 + du may round into a neighbouring
  // pixel.
  const std::int64_t xEnd = Floor(t1 == 1 ? u1 : u0 + t1 * du);
  const std::int64_t yEnd = Floor(t1 == 1 ? v1 : v0 + t1 * dv);
  const std::int64_t dx = std::abs(xEnd - x);
  const std::int64_t dy = -std::abs(yEnd - y);
  const std::int64_t sx = x < xEnd ? 1 : -1;
  const std::int64_t sy = y < yEnd ? 1 : -1;
  // Integer line stepping with `dy` held negative. From (0, 0) to (2, 1) the error starts at 1 and
  // the pixels are (0, 0), (1, 1) and (2, 1).
  std::int64_t error = dx + dy;
  while (true) {
    if (x >= 0 && y >= 0 && x < image_.Width() && y < image_.Height()) Put(x, y, paint, colour);
    if (x == xEnd && y == yEnd) break;
    // Taken once before both tests, so the x step does not sway the decision about y.
    const std::int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void PreviewPainter::Put(std::int64_t x, std::int64_t y, Paint paint, Rgb colour) {
  const std::size_t index = static_cast<std::size_t>(y * image_.Width() + x);
  switch (paint) {
    case Paint::Cut:
      // Written at once, so where cuts cross, the later one shows.
      image_.At(x, y) = colour;
      cut_[index] = true;
      return;
    case Paint::Travel:
      travel_[index] = true;
      return;
    case Paint::Engrave:
      // A line one fine step wide crosses this share of the pixel.
      Burn(index, colour.r, std::min(1.0, scale_));
      return;
  }
}

// Burning the same place again burns it darker, as on the material.
void PreviewPainter::Burn(std::size_t index, std::uint8_t grey, double share) {
  // White adds nothing and black adds the full share; the sum stays uncapped until Finish.
  ink_[index] += share * (255.0 - grey) / 255.0;
}

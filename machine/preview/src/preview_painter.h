// Paints a traced job into a picture. A fine-step cell (x, y) covers the square from
// ((x - x0) * scale, (y1 - 1 - y) * scale) of side scale in pixels: y upwards, row 0 at the
// top. Cuts are drawn as they come; engraving is gathered as the share of each pixel it
// burns and travel as a mark, and both are put into the picture by Finish.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/job_trace.h"
#include "preview/preview_image.h"
#include "trace_extent.h"

class PreviewPainter : public TraceSink {
 public:
  // scale: pixels per fine step.
  PreviewPainter(PreviewImage& image, const TraceExtent& extent, double scale, bool showTravel);

  void OnStroke(const Stroke& stroke) override;
  void OnCells(const EngravedCells& cells) override;
  void Finish();

 private:
  enum class Paint { Cut, Travel, Engrave };

  double U(std::int64_t x) const;  // continuous column
  double V(std::int64_t y) const;  // continuous row
  void Line(double u0, double v0, double u1, double v1, Paint paint, Rgb colour);
  void Put(std::int64_t x, std::int64_t y, Paint paint, Rgb colour);
  void Burn(std::size_t index, std::uint8_t grey, double share);

  PreviewImage& image_;
  TraceExtent extent_;
  double scale_;
  bool showTravel_;
  std::vector<bool> cut_;     // pixels a cut went through
  std::vector<bool> travel_;  // pixels the head crossed with the laser off
  std::vector<double> ink_;   // darkness burnt into each pixel, 1 for black all over
};

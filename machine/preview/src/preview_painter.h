// Paints a traced job into a picture. A fine-step cell (x, y) falls on the pixel
// floor((x - x0) * scale), floor((y1 - 1 - y) * scale): y upwards, row 0 at the top.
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

 private:
  enum class Paint { Cut, Travel, Engrave };

  double U(std::int64_t x) const;  // continuous column
  double V(std::int64_t y) const;  // continuous row
  void Line(double u0, double v0, double u1, double v1, Paint paint, Rgb colour);
  void Put(std::int64_t x, std::int64_t y, Paint paint, Rgb colour);

  PreviewImage& image_;
  TraceExtent extent_;
  double scale_;
  bool showTravel_;
  std::vector<bool> cut_;  // pixels a cut went through
};

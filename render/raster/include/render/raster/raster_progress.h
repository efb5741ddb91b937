// The progress bar while a raster section is written: the bar starts again from 0 with
// the "outputting" text and moves one step per hundredth of the section's lines. Only the
// window of a version 5 system is told; the counts are kept either way.
#pragma once

#include <cstdint>

#include "render/page_context.h"

class RasterProgress {
 public:
  RasterProgress(const PageContext& page, std::int64_t totalLines);

  // One line done.
  void Advance();

 private:
  void Send(WPARAM control, LPARAM value) const;

  const PageContext& page_;
  std::int64_t done_ = 0;
};

// The cells a traced job draws on, as one box: x in [x0, x1), y in [y0, y1).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "preview/job_trace.h"

struct TraceExtent {
  std::int64_t x0 = 0;
  std::int64_t x1 = 1;
  std::int64_t y0 = 0;
  std::int64_t y1 = 1;
};

// From the origin's cell, the picture shows where the job lies on the bed; without it, the
// picture is the job alone.
class ExtentSink : public TraceSink {
 public:
  ExtentSink(bool withTravel, bool fromOrigin) : withTravel_(withTravel) {
    if (fromOrigin) Add(0, 1, 0, 1);
  }

  void OnStroke(const Stroke& stroke) override {
    if (stroke.kind == StrokeKind::Travel && !withTravel_) return;
    Add(stroke.from.x, stroke.from.x + 1, stroke.from.y, stroke.from.y + 1);
    Add(stroke.to.x, stroke.to.x + 1, stroke.to.y, stroke.to.y + 1);
  }
  void OnCells(const EngravedCells& cells) override { Add(cells.x0, cells.x1, cells.y0, cells.y1); }

  // None when nothing was drawn.
  std::optional<TraceExtent> Extent() const {
    if (extent_.x1 <= extent_.x0) return std::nullopt;
    return extent_;
  }

 private:
  void Add(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
    extent_.x0 = std::min(extent_.x0, x0);
    extent_.x1 = std::max(extent_.x1, x1);
    extent_.y0 = std::min(extent_.y0, y0);
    extent_.y1 = std::max(extent_.y1, y1);
  }

  bool withTravel_;
  TraceExtent extent_{INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
};

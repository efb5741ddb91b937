// The points of the subpath a stroke is building, on the page context's heap. When memory
// runs out the subpath is given up: it is not stored, its remaining chunks are ignored
// until the next subpath begins, and every call reports the loss until then.
#pragma once

#include "render/page_context.h"

class SubpathPoints {
 public:
  explicit SubpathPoints(HANDLE heap) : heap_(heap) {}
  SubpathPoints(const SubpathPoints&) = delete;
  SubpathPoints& operator=(const SubpathPoints&) = delete;
  ~SubpathPoints();

  // Drops what was collected and starts afresh.
  void Begin();
  // Appends points (starting a subpath when none is open). False when the subpath is given up.
  bool Append(const PagePoint* points, std::size_t count);
  // Appends the subpath's first point once more. False when the subpath is given up.
  bool Close();
  // Files the subpath, if there is one, and leaves none open. False when the subpath was
  // given up or the path lists could not take it.
  bool Flush(const PageContext& page, INT layer);

 private:
  bool Reserve(std::size_t count);

  HANDLE heap_;
  PagePoint* points_ = nullptr;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  bool open_ = false;
  bool failed_ = false;
};

// Turns what MuPDF hands over of a page into the drawing calls of a printout: stroked paths
// in their colours (DrvStrokePath), filled ones (DrvStrokeAndFillPath), text in the
// document's glyphs (DrvTextOut) and images (DrvStretchBlt), with the document's clips laid
// on them.
#pragma once

#include <string>
#include <vector>

#include "drawing.h"
#include "mupdf_reader.h"
#include "rect_clip.h"

class PageTranslation {
 public:
  PageTranslation();

  // The sink that feeds this translation.
  const LqMuSink& Sink() const { return sink_; }

  // The page's calls; false with a sentence in `error` when the page could not be kept.
  bool Finish(PageDescription& page, std::string& error);
  // What the page holds that is not printed, each once.
  const std::vector<std::string>& LeftOut() const { return leftOut_; }

 private:
  // The sink's functions.
  static void MoveTo(void* user, double x, double y);
  static void LineTo(void* user, double x, double y);
  static void ClosePath(void* user);
  static void Stroke(void* user, unsigned long color);
  static void Fill(void* user, unsigned long color, int evenOdd);
  static void FillGlyphs(void* user, unsigned long color, const int* text, std::size_t length,
                         double widest);
  static void Clip(void* user, int evenOdd);
  static void ClipBox(void* user, double x0, double y0, double x1, double y1);
  static void PopClip(void* user);
  static void Image(void* user, const unsigned int* argb, int width, int height,
                    const double matrix[6]);
  static void LeftOutThing(void* user, const char* what);

  template <typename Body>
  static void Guard(void* user, Body body);
  // The collected path, without subpaths of fewer than `minimumPoints` points; collecting
  // starts afresh.
  std::vector<Subpath> TakePath(std::size_t minimumPoints);
  // The collected path as closed outlines to fill, clipped.
  std::vector<Subpath> TakeOutlines();
  void Note(const std::string& what);

  LqMuSink sink_{};
  std::vector<Subpath> path_;
  ClipRect clip_;                // the clip in force
  std::vector<ClipRect> clips_;  // the clips in force before each clip still pushed
  PageDescription page_;
  std::vector<std::string> leftOut_;
  bool failed_ = false;
  std::string error_;
};

/*
 * Builds one page's drawing calls while the sink's functions are being called. Points gather in
 * path_ until a stroke, fill, glyph or clip call takes them; what is drawn is cut to the rectangle
 * in clip_ and added to page_. Clips are held as rectangles only, with the earlier ones stacked in
 * clips_ until they are popped. Finish, called after the run, gives out the page or the failure
 * that Guard kept.
 */
#include "page_translation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "image_placement.h"

namespace {

constexpr double kUnbounded = LQ_MU_COORDINATE_LIMIT;

PageTranslation& Of(void* user) {
  return *static_cast<PageTranslation*>(user);
}

// True for one subpath of four points whose sides, the last one back to the first point included,
// each run along an axis. A diamond fails on its first side. `rect` may be set even when the
// result is false.
bool IsRectangle(const std::vector<Subpath>& path, ClipRect& rect) {
  if (path.size() != 1 || path[0].points.size() != 4) return false;
  const std::vector<PagePointF>& p = path[0].points;
  rect = BoundsOf(path);
  for (std::size_t i = 0; i < 4; ++i) {
    const PagePointF& a = p[i];
    const PagePointF& b = p[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
  }
  return true;
}

// Values outside Unicode and lone surrogates are skipped. Above 0xFFFF a pair is written: 0x1F600
// less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& text, int c) {
  if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return;
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (c >> 10));
    text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

PageTranslation::PageTranslation() : clip_{-kUnbounded, -kUnbounded, kUnbounded, kUnbounded} {
  // The sink carries this object's address, so a copied or moved PageTranslation would still feed
  // the first one.
  sink_.user = this;
  sink_.move_to = MoveTo;
  sink_.line_to = LineTo;
  sink_.close_path = ClosePath;
  sink_.stroke = Stroke;
  sink_.fill = Fill;
  sink_.fill_glyphs = FillGlyphs;
  sink_.clip = Clip;
  sink_.clip_box = ClipBox;
  sink_.pop_clip = PopClip;
  sink_.image = Image;
  sink_.left_out = LeftOutThing;
}

bool PageTranslation::Finish(PageDescription& page, std::string& error) {
  if (failed_) {
    error = error_;
    return false;
  }
  // The page is moved out and replaced by an empty one. Clips and notes stay, so LeftOut can still
  // be asked afterwards.
  page = std::move(page_);
  page_ = PageDescription{};
  return true;
}

void PageTranslation::Note(const std::string& what) {
  if (std::find(leftOut_.begin(), leftOut_.end(), what) == leftOut_.end()) {
    leftOut_.push_back(what);
  }
}

// MuPDF calls the sink from C: nothing may escape, so running out of memory is kept as the
// page's failure.
template <typename Body>
void PageTranslation::Guard(void* user, Body body) {
  PageTranslation& t = Of(user);
  try {
    body(t);
  } catch (const std::bad_alloc&) {
    // The first failure's sentence is kept. Later calls still run, but Finish then refuses the
    // page.
    if (!t.failed_) t.error_ = "there is no memory to keep the page";
    t.failed_ = true;
  }
}

void PageTranslation::MoveTo(void* user, double x, double y) {
  Guard(user, [&](PageTranslation& t) { t.path_.push_back(Subpath{{{x, y}}, false}); });
}

void PageTranslation::LineTo(void* user, double x, double y) {
  Guard(user, [&](PageTranslation& t) {
    if (t.path_.empty() || t.path_.back().closed) {
      // A line after a close starts again where the closed subpath began.
      const PagePointF start = t.path_.empty() ? PagePointF{x, y} : t.path_.back().points.front();
      t.path_.push_back(Subpath{{start}, false});
    }
    std::vector<PagePointF>& points = t.path_.back().points;
    // A point equal to the one before is dropped, so no side has zero length. A line with no path
    // before it leaves just its own point.
    if (points.back().x != x || points.back().y != y) points.push_back({x, y});
  });
}

void PageTranslation::ClosePath(void* user) {
  PageTranslation& t = Of(user);
  // Runs without Guard because nothing here allocates.
  if (t.path_.empty() || t.path_.back().closed) return;
  Subpath& last = t.path_.back();
  // The hooks close a figure by going back to its first point; a drawn last side back to it
  // would be cut twice.
  if (last.points.size() > 1 && last.points.back().x == last.points.front().x &&
      last.points.back().y == last.points.front().y) {
    last.points.pop_back();
  }
  last.closed = true;
}

std::vector<Subpath> PageTranslation::TakePath(std::size_t minimumPoints) {
  std::vector<Subpath> path;
  // Swapping empties path_ before anything else, so no points carry over into the next drawing
  // call, even if this one draws nothing.
  path.swap(path_);
  std::erase_if(path, [&](const Subpath& s) { return s.points.size() < minimumPoints; });
  return path;
}

// An area needs three points, and filling treats an open outline as closed, so each is marked
// closed before clipping. Outlines wholly inside the clip keep their points untouched.
std::vector<Subpath> PageTranslation::TakeOutlines() {
  std::vector<Subpath> outlines = TakePath(3);
  for (Subpath& s : outlines) s.closed = true;
  if (!clip_.Contains(BoundsOf(outlines))) outlines = ClipOutlines(outlines, clip_);
  return outlines;
}

void PageTranslation::Stroke(void* user, unsigned long color) {
  Guard(user, [&](PageTranslation& t) {
    std::vector<Subpath> path = t.TakePath(2);
    const ClipRect box = BoundsOf(path);
    if (!t.clip_.Contains(box)) path = ClipPolylines(path, t.clip_);
    // A path clipped away entirely, or made of lone points, adds no call.
    if (!path.empty()) {
      t.page_.calls.push_back(StrokeCall{static_cast<ULONG>(color), 0, std::move(path)});
    }
  });
}

void PageTranslation::Fill(void* user, unsigned long color, int evenOdd) {
  Guard(user, [&](PageTranslation& t) {
    std::vector<Subpath> path = t.TakeOutlines();
    if (!path.empty()) {
      t.page_.calls.push_back(FillCall{static_cast<ULONG>(color), std::move(path), evenOdd != 0});
    }
  });
}

void PageTranslation::FillGlyphs(void* user, unsigned long color, const int* text,
                                 std::size_t length, double widest) {
  Guard(user, [&](PageTranslation& t) {
    std::vector<Subpath> outlines = t.TakeOutlines();
    if (!outlines.empty()) {
      GlyphTextCall call;
      call.color = static_cast<ULONG>(color);
      // The text is kept whole even when clipping has cut some of its outlines.
      for (std::size_t i = 0; i < length; ++i) AppendUtf16(call.text, text[i]);
      call.outlines = std::move(outlines);
      // Rounded up, then held in range before the cast: 7.2 gives 8 and a negative width gives 0.
      call.widest = static_cast<ULONG>(std::clamp(std::ceil(widest), 0.0, kUnbounded));
      t.page_.calls.push_back(std::move(call));
    }
  });
}

void PageTranslation::Clip(void* user, int evenOdd) {
  (void)evenOdd;
  Guard(user, [&](PageTranslation& t) {
    // One point is enough here: a clip path too small to draw still has a box that limits what
    // follows.
    const std::vector<Subpath> path = t.TakePath(1);
    ClipRect rect{};
    if (!IsRectangle(path, rect)) {
      rect = BoundsOf(path);
      t.Note("clip paths that are not rectangles clip by their box");
    }
    ClipBox(user, rect.left, rect.top, rect.right, rect.bottom);
  });
}

void PageTranslation::ClipBox(void* user, double x0, double y0, double x1, double y1) {
  Guard(user, [&](PageTranslation& t) {
    t.path_.clear();
    // The old clip is pushed before it is narrowed. If the push runs out of memory, the clip in
    // force is unchanged. Intersecting with it keeps an inner clip from reaching outside the outer
    // one.
    t.clips_.push_back(t.clip_);
    t.clip_ = t.clip_.Intersect(ClipRect{x0, y0, x1, y1});
  });
}

void PageTranslation::PopClip(void* user) {
  PageTranslation& t = Of(user);
  // A pop without a clip pushed is ignored and leaves the clip as it is.
  if (t.clips_.empty()) return;
  t.clip_ = t.clips_.back();
  t.clips_.pop_back();
}

void PageTranslation::Image(void* user, const unsigned int* argb, int width, int height,
                            const double matrix[6]) {
  static_assert(sizeof(unsigned int) == sizeof(std::uint32_t));
  Guard(user, [&](PageTranslation& t) {
    BlitCall call{};
    // When PlaceImage returns false, no call is added and the page goes on without the image.
    if (PlaceImage(reinterpret_cast<const std::uint32_t*>(argb), width, height, matrix, t.clip_,
                   call)) {
      t.page_.calls.push_back(std::move(call));
    }
  });
}

void PageTranslation::LeftOutThing(void* user, const char* what) {
  Guard(user, [&](PageTranslation& t) { t.Note(what); });
}

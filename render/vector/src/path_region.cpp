#include "render/vector/path_region.h"

#include <algorithm>
#include <new>

#include "heap_array.h"
#include "platform/heap.h"

namespace {

// An edge that crosses rows, top end first; dir is +1 when the polygon runs downwards on it.
struct Edge {
  std::int64_t xt;
  std::int64_t yt;
  std::int64_t xb;
  std::int64_t yb;
  int dir;
};

struct Crossing {
  std::int64_t at;  // the first pixel whose centre lies on or right of the edge
  int dir;
};

template <typename Wide>
std::int64_t FloorDivide(Wide n, Wide d) {
  Wide q = n / d;
  if (n % d != 0 && n < 0) q -= 1;
  return static_cast<std::int64_t>(q);
}

// The edge meets the row's centre line y = row + 1/2 at xi. As polygon fill decides, a
// centre on the edge belongs to the span the edge opens and not to the one it closes: the
// edge passes to the right of every pixel from ceil(xi - 1/2) on. Exact in integers.
template <typename Wide>
std::int64_t CrossingAt(const Edge& e, std::int64_t row) {
  const Wide dy = static_cast<Wide>(e.yb - e.yt);
  const Wide n = 2 * static_cast<Wide>(e.xt) * dy +
                 static_cast<Wide>(2 * (row - e.yt) + 1) * static_cast<Wide>(e.xb - e.xt) - dy;
  return -FloorDivide<Wide>(-n, 2 * dy);
}

}  // namespace

struct RegionSet::Storage {
  explicit Storage(HANDLE h)
      : heap(h), bounds(h), rows(h), spans(h), edges(h), active(h), crossings(h) {}
  HANDLE heap;
  HeapArray<RegionBounds> bounds;
  HeapArray<std::size_t> rows;  // per region: bottom - top + 1 offsets into spans
  HeapArray<RegionSpan> spans;
  HeapArray<Edge> edges;  // scratch of the region being built
  HeapArray<std::uint32_t> active;
  HeapArray<Crossing> crossings;

  bool Build(const PagePoint* points, UINT count, RegionBounds& out);
  bool RowSpans(std::int64_t row, bool wide);
};

RegionSet::RegionSet(HANDLE heap) {
  void* block = HeapAlloc(heap, 0, sizeof(Storage));
  storage_ = block == nullptr ? nullptr : new (block) Storage(heap);
}

RegionSet::~RegionSet() {
  if (storage_ == nullptr) return;
  HANDLE heap = storage_->heap;
  storage_->~Storage();
  HeapFree(heap, 0, storage_);
}

std::size_t RegionSet::size() const {
  return storage_ == nullptr ? 0 : storage_->bounds.size();
}

const RegionBounds& RegionSet::Bounds(std::size_t region) const {
  return storage_->bounds[region];
}

bool RegionSet::Add(const PagePoint* points, UINT count) {
  if (storage_ == nullptr) return false;
  RegionBounds bounds{};
  const std::size_t spans = storage_->spans.size();
  const std::size_t rows = storage_->rows.size();
  bounds.firstRow = rows;
  bounds.built = storage_->Build(points, count, bounds);
  if (!bounds.built) {
    storage_->spans.Resize(spans);
    storage_->rows.Resize(rows);
    bounds = RegionBounds{};
    bounds.firstRow = rows;
  }
  return storage_->bounds.Push(bounds) && bounds.built;
}

// The crossings of one row, sorted, turned into spans where the winding is not zero.
bool RegionSet::Storage::RowSpans(std::int64_t row, bool wide) {
  crossings.Clear();
  for (std::size_t i = 0; i < active.size(); ++i) {
    const Edge& e = edges[active[i]];
    const std::int64_t at = wide ? CrossingAt<__int128>(e, row) : CrossingAt<std::int64_t>(e, row);
    if (!crossings.Push({at, e.dir})) return false;
  }
  std::sort(crossings.data(), crossings.data() + crossings.size(),
            [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
  int winding = 0;
  std::int64_t begin = 0;
  for (std::size_t i = 0; i < crossings.size();) {
    const std::int64_t at = crossings[i].at;
    const int before = winding;
    while (i < crossings.size() && crossings[i].at == at) winding += crossings[i++].dir;
    if (before == 0 && winding != 0) begin = at;
    if (before != 0 && winding == 0 && !spans.Push({begin, at})) return false;
  }
  return true;
}

bool RegionSet::Storage::Build(const PagePoint* points, UINT count, RegionBounds& out) {
  edges.Clear();
  // Coordinates this small keep the crossing arithmetic inside 64 bits.
  constexpr std::int64_t kNarrow = std::int64_t{1} << 28;
  bool wide = false;
  for (UINT i = 0; count > 1 && i < count; ++i) {
    const PagePoint a = points[i];
    const PagePoint b = points[i + 1 == count ? 0 : i + 1];
    if (a.x <= -kNarrow || a.x >= kNarrow || a.y <= -kNarrow || a.y >= kNarrow) wide = true;
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    const PagePoint t = down ? a : b;
    const PagePoint u = down ? b : a;
    if (!edges.Push({t.x, t.y, u.x, u.y, down ? 1 : -1})) return false;
  }
  std::sort(edges.data(), edges.data() + edges.size(),
            [](const Edge& a, const Edge& b) { return a.yt < b.yt; });

  active.Clear();
  std::size_t nextEdge = 0;
  bool any = false;
  std::int64_t lastRow = 0;
  std::int64_t row = edges.size() > 0 ? edges[0].yt : 0;
  while (nextEdge < edges.size() || active.size() > 0) {
    if (active.size() == 0) row = std::max(row, edges[nextEdge].yt);
    while (nextEdge < edges.size() && edges[nextEdge].yt <= row) {
      if (!active.Push(static_cast<std::uint32_t>(nextEdge))) return false;
      ++nextEdge;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      if (edges[active[i]].yb > row) active[kept++] = active[i];
    }
    active.Resize(kept);
    if (kept == 0) continue;

    const std::size_t before = spans.size();
    if (!RowSpans(row, wide)) return false;
    if (spans.size() > before) {
      if (!any) {
        out.top = row;
        out.left = spans[before].begin;
        out.right = spans[spans.size() - 1].end;
        any = true;
      }
      // Rows without pixels between two with pixels keep an empty run list.
      for (std::int64_t r = any && row > out.top ? lastRow + 1 : row; r < row; ++r) {
        if (!rows.Push(before)) return false;
      }
      if (!rows.Push(before)) return false;
      out.left = std::min(out.left, spans[before].begin);
      out.right = std::max(out.right, spans[spans.size() - 1].end);
      for (std::size_t i = before; i < spans.size(); ++i) out.area += spans[i].end - spans[i].begin;
      lastRow = row;
    }
    ++row;
  }
  if (!any) return true;
  out.bottom = lastRow + 1;
  return rows.Push(spans.size());
}

bool RegionSet::Within(std::size_t inner, std::size_t outer) const {
  const RegionBounds& in = storage_->bounds[inner];
  const RegionBounds& out = storage_->bounds[outer];
  if (!in.built || !out.built) return false;
  if (in.area == 0) return true;
  if (in.top < out.top || in.bottom > out.bottom || in.left < out.left || in.right > out.right ||
      in.area > out.area) {
    return false;
  }
  const std::size_t* rows = storage_->rows.data();
  const RegionSpan* spans = storage_->spans.data();
  for (std::int64_t r = in.top; r < in.bottom; ++r) {
    const std::size_t* ir = rows + in.firstRow + static_cast<std::size_t>(r - in.top);
    const std::size_t* orow = rows + out.firstRow + static_cast<std::size_t>(r - out.top);
    std::size_t j = orow[0];
    for (std::size_t i = ir[0]; i < ir[1]; ++i) {
      const RegionSpan& s = spans[i];
      while (j < orow[1] && spans[j].end <= s.begin) ++j;
      if (j == orow[1] || spans[j].begin > s.begin || spans[j].end < s.end) return false;
    }
  }
  return true;
}

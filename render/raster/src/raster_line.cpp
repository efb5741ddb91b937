#include <algorithm>
#include <utility>

#include "render/raster/raster_scan.h"

namespace {

// The blank rows before a line with ink, in records of at most 65535 rows each, so that no
// row is lost to the 16-bit count.
bool WriteSkip(RasterBlockOutput& output, std::int64_t rows) {
  for (; rows > 0xFFFF; rows -= 0xFFFF) {
    if (!output.Record("BMJ", 0xFFFF)) return false;
  }
  return output.Record("BMJ", static_cast<std::uint16_t>(rows));
}

std::size_t Count(std::int64_t bytes) {
  return static_cast<std::size_t>(bytes);
}

}  // namespace

int WriteRasterLine(const RasterScan& scan, RasterScanState& state, std::int64_t r,
                    std::optional<std::int64_t> next, bool last) {
  const LineGeometry& g = scan.geometry;
  const RasterRows& rows = scan.rows;
  RasterBlockOutput& output = *state.output;

  // Every row of the object is inverted once, before it is first looked at.
  if (scan.negative) {
    if (!state.inverted) {
      rows.Invert(r, g.x, g.w);
      state.inverted = true;
      state.lastInverted = r;
    }
    if (next && *next != state.lastInverted) {
      rows.Invert(*next, g.x, g.w);
      state.lastInverted = *next;
    }
  }

  if (rows.IsWhite(r, g.x, g.w)) {
    state.pending = false;
    state.skip += scan.step;  // written only when a line with ink follows
    return 0;
  }
  if (state.skip != 0) {
    if (!WriteSkip(output, state.skip)) return -1;
    state.skip = 0;
  }

  const std::int64_t b = g.bytes;
  const bool forward = scan.unidirectional || state.forward;
  std::int64_t lead = state.pendingLead;
  std::int64_t trail = state.pendingTrail;
  if (!state.pending || state.pendingRow != r) {
    BuildLine(state.line, g, rows, r, forward ? g.forwardShifted : g.backwardShifted);
    lead = LeadOf(state.line, b);
    trail = TrailOf(state.line, b);
  }
  const bool nextInk = next && !rows.IsWhite(*next, g.x, g.w);
  const bool nextForward = scan.unidirectional || !forward;
  std::int64_t nextLead = 0;
  std::int64_t nextTrail = 0;
  if (nextInk) {
    BuildLine(state.next, g, rows, *next, nextForward ? g.forwardShifted : g.backwardShifted);
    nextLead = LeadOf(state.next, b);
    nextTrail = TrailOf(state.next, b);
  }

  BYTE* line = state.line;
  // S and E stay inside the buffer whatever the settings; with sound geometry they do anyway.
  std::int64_t s = std::clamp<std::int64_t>(state.first ? lead - g.p : state.start, 0, b);
  if (scan.unidirectional) {
    const std::int64_t e = std::clamp<std::int64_t>(trail + g.e, s, b);
    if (!output.Line("BML", line + s, Count(e - s))) return -1;
    s = e;
    if (!last) {
      // The head returns to where the next line's ink begins, and never past where it is.
      const std::int64_t g0 = std::clamp<std::int64_t>(nextInk ? nextLead - g.p : 0, 0, e);
      if (!output.Record("BMU", static_cast<std::uint16_t>(e - g0))) return -1;
      s = g0;
    }
  } else if (forward) {
    std::int64_t e = b;
    if (last) {
      e = trail + g.e;
    } else if (nextInk) {
      e = std::max(trail, nextTrail) + g.e;
    }
    e = std::clamp<std::int64_t>(e, s, b);
    if (!output.Line("BML", line + s, Count(e - s))) return -1;
    s = e;
  } else {
    const std::int64_t e =
        std::clamp<std::int64_t>(nextInk ? std::min(lead, nextLead) - g.e : -g.e, 0, s);
    // A backward line is sent from its end: the bytes in reverse order, each keeping its bits.
    if (!output.LineReversed("BMR", line + e, Count(s - e))) return -1;
    s = e;
  }
  state.start = s;
  state.first = false;
  state.forward = !state.forward;
  // The next row's line is built already; the coming call takes it over.
  state.pending = nextInk;
  if (nextInk) {
    std::swap(state.line, state.next);
    state.pendingRow = *next;
    state.pendingLead = nextLead;
    state.pendingTrail = nextTrail;
  }
  return 0;
}

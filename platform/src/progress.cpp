/*
 * Implements the progress bar control as plain state driven by messages. The window procedure
 * passes the PBM messages to Handle together with the bar's ProgressState and leaves everything
 * else to DefWindowProcW. Every change of range or position goes through Clamp, so the position
 * stays between the two limits.
 */
#include "platform/progress.h"

#include <algorithm>
#include <string>

#include "window_tree.h"

namespace {

struct ProgressState : lq::ControlState {
  LONG low = 0;
  LONG high = 100;
  LONG position = 0;
  LONG step = 10;

  // The limits are ordered first because std::clamp is undefined when the lower bound exceeds the
  // upper, and a caller may set a range such as 100 to 0.
  LONG Clamp(LONG value) const {
    return std::clamp(value, std::min(low, high), std::max(low, high));
  }
  void Describe(LqWindowState& out) const override {
    const std::string text =
        std::to_string(low) + "," + std::to_string(high) + "," + std::to_string(position);
    out.state.emplace_back("range,position", std::u16string(text.begin(), text.end()));
  }
};

LRESULT Handle(ProgressState& bar, UINT message, WPARAM wParam, LPARAM lParam) {
  // Saved before the switch changes the position, since several messages answer with the previous
  // one.
  const LONG old = bar.position;
  switch (message) {
    case PBM_SETRANGE:
      // The cast to SHORT keeps the sign of each 16-bit half: 0xFFF6 becomes -10.
      bar.low = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      bar.high = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      bar.position = bar.Clamp(bar.position);
      return MAKELPARAM(static_cast<WORD>(old), 0);
    case PBM_SETRANGE32:
      bar.low = static_cast<LONG>(wParam);
      bar.high = static_cast<LONG>(lParam);
      bar.position = bar.Clamp(bar.position);
      return 0;
    case PBM_GETRANGE:
      return wParam != 0 ? bar.low : bar.high;
    case PBM_SETPOS:
      bar.position = bar.Clamp(static_cast<LONG>(wParam));
      return old;
    case PBM_DELTAPOS:
      bar.position = bar.Clamp(bar.position + static_cast<LONG>(wParam));
      return old;
    case PBM_SETSTEP:
      bar.step = static_cast<LONG>(wParam);
      return 0;
    case PBM_STEPIT:
      bar.position = bar.Clamp(bar.position + bar.step);
      return old;
    case PBM_GETPOS:
      return bar.position;
    default:
      return 0;
  }
}

LRESULT ProgressProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= PBM_SETRANGE && message <= PBM_GETPOS) {
    return lq::WithState<ProgressState>(bar, LRESULT{0}, [&](lq::Node&, ProgressState& state) {
      return Handle(state, message, wParam, lParam);
    });
  }
  return DefWindowProcW(bar, message, wParam, lParam);
}

}  // namespace

const lq::ControlClass lq::kProgressClass{PROGRESS_CLASSW, ProgressProcedure,
                                          lq::MakeState<ProgressState>};

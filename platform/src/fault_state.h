// The counters behind fault.h, shared with the part that arms them from the environment.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/fault.h"

inline constexpr std::size_t kFaultKinds = 5;

struct FaultState {
  std::atomic<unsigned> armedAt{0};  // 0: disarmed
  std::atomic<unsigned> calls{0};
  std::atomic<unsigned> failedAt{0};  // the call made to fail, 0 while none was
  std::atomic<unsigned> killAt{0};    // the call at which the process dies, 0: none
};

FaultState& LqFaultStateOf(LqFault kind);
// The n-th call of that kind ends the process at once, as a kill would (LQ_KILL).
void LqKillAtNth(LqFault kind, unsigned n);

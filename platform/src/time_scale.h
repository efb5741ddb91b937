// The prefix's time scale applied to sleeps and wait time-outs.
#pragma once

#include <chrono>

#include "platform/types.h"

namespace lq {

// The real duration of `milliseconds` of the system's time (not INFINITE).
std::chrono::nanoseconds ScaledDuration(DWORD milliseconds);

}  // namespace lq

// The marker that input helpers post behind a person's input: when the window's thread
// dispatches it, everything posted before it has been handled.
#pragma once

#include "platform/types.h"

namespace lq {
// In the range of registered messages, which nothing here registers.
inline constexpr UINT kInputSyncMessage = 0xFFF0;
}  // namespace lq

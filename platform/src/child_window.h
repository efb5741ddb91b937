// Windows that live inside another one (a dialog's controls): they are not top-level, so
// EnumWindows and the drive-change broadcast pass them by.
#pragma once

#include "platform/types.h"

namespace lq {

void MarkChildWindow(HWND window);

}  // namespace lq

// Posting one message of a person's input and waiting until it was handled (input.cpp).
#pragma once

#include "platform/types.h"

namespace lq {
bool DeliverInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace lq

// The "About" page of the printer properties: the product, its version and the maker's
// notice.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

INT_PTR AboutPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The device list's tips: over a row, each column's title and the row's text in it, one
// line a column.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// Gives the list its tooltip; the tip goes with the list.
void InstallDeviceTips(HWND list);

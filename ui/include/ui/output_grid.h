// The "Laser Settings" grid of the "Output" page: the seven pen layers with their order,
// mode, vector values and, in row 0, the raster or grade values.
#pragma once

#include "platform/types.h"
#include "ui/page_context.h"

// Fills every list of the grid from the record.
void InitGrid(PageContext& context, HWND dialog);

// A notification from a control of the grid (WM_COMMAND's id and code); false when the
// control is not the grid's.
bool OnGridCommand(PageContext& context, HWND dialog, int id, WORD code);

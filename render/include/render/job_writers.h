// The short command writers of a page's job, all into the data file and scrambled. Each
// returns non-zero on success and zero when a write fails or a coordinate cannot be had.
#pragma once

#include "platform/types.h"
#include "render/page_context.h"

// "SR1;PU%d,%d;": rotary operation, moving to the job's lower-left corner. Writes nothing
// (and succeeds) above 1016 dpi on a model without coarse mapping.
BOOL WriteRotaryStart(const PageContext& page);

// "CUT;", for model 24 "CUT;LQR%d;" with the Z-tracking switch.
BOOL WriteCutStart(const PageContext& page);

// The parameter group of CurrentPen's layer, followed by the laser timing when it is on.
BOOL WritePenParameters(const PageContext& page);

// "OV;": end of the vector section.
BOOL WriteVectorEnd(const PageContext& page);

// "PU65535,65535;": the head returns home.
BOOL WriteReturnHome(const PageContext& page);

// "PK%d;": the roll feeds the material on.
BOOL WriteRollFeed(const PageContext& page);

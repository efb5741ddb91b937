// The error boxes of a page's end: system modal and brought to the foreground without an
// owner, since the driver runs in the spooler, with the caption "Error" of the system
// language.
#pragma once

#include "platform/types.h"

// Shows the text group starting at `textBase` in the system language.
void ShowPageError(UINT textBase);

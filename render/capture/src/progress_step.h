// One step of the page's progress bar, counted by the band capture.
#pragma once

#include "render/page_context.h"

// After `done` stored rows: once past NextProgressAt, the progress window (on systems that
// show one) moves one step and the next mark is ProgressStep further on.
void CountProgress(const PageContext& page, INT done);

// The end of a page: the fit check, the job's sections in their order, the closing
// commands, the start of the program that takes the job on, and the page's clean-up.
#pragma once

#include "render/page_context.h"

// True when the drawing lies outside the model's work area (or, on the rotary fixture,
// is wider than the workpiece). Finalises the drawing bounds first.
bool FitCheck(const PageContext& page);

void FinishPage(const PageContext& page);

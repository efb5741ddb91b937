// The end of a page: the fit check, the job's sections in their order, the closing
// commands, the start of the program that takes the job on, and the page's clean-up.
#pragma once

#include "render/page_context.h"

// True when the drawing lies outside the model's work area (or, on the rotary fixture,
// is wider than the workpiece). Finalises the drawing bounds first.
bool FitCheck(const PageContext& page);

enum class PageOutcome {
  Done,            // the job was written whole and the program that takes it on ended well
  OutOfBound,      // the drawing lies outside the work area: no job
  RotaryUnusable,  // the rotary diameter cannot make the job: no job
  OutOfMemory,     // memory ran out for a drawing, a band row or the vector work: no job
  WriteFailed,     // the job could not be written whole: it was not passed on
  NotDelivered,    // the program that takes the job on did not start or reported a failure
};

PageOutcome FinishPage(const PageContext& page);

// What the "Output" page works on: the document's public DEVMODE, the live settings record
// in the driver core's DEVMODE (edited in place), the copy taken when the page was made so
// that a cancelled sheet can put the record back, and the heap both live in.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

struct PageContext {
  PDEVMODEW publicDevMode;
  BYTE* record;
  BYTE* savedCopy;  // null when the heap had no memory for it: cancel cannot restore then
  HANDLE heap;
  int applied;  // set by apply, cleared by cancel
};

// A zero-filled context from the heap with a copy of the record; null when the heap has no
// memory for the context itself.
PageContext* CreatePageContext(HANDLE heap, PDEVMODEW publicDevMode, BYTE* record);

// The page's end: unless the last word of the sheet was apply, the saved copy goes back over
// the record; then the copy and the context are freed.
void ReleasePageContext(PageContext* context);

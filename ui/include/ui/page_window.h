// What the "Output" page does to its windows as a whole: captions in the chosen language,
// the change notification to the sheet, and every enabled and shown state recomputed from
// the record.
#pragma once

#include <span>

#include "platform/types.h"
#include "ui/page_context.h"

// A control's caption: a text of the string table (base id) in the chosen language.
struct Caption {
  int control;
  UINT text;
};
void SetCaptions(HWND dialog, std::span<const Caption> captions);

// Every caption of the page from the string table.
void SetPageCaptions(HWND dialog);

// The raster column headings: the G texts while layer 0 is GRADE, the R texts otherwise.
void SetRasterHeadings(HWND dialog, const PageContext& context);

// Tells the sheet that the page changed the record: Apply becomes possible.
void PageChanged(HWND dialog);

// Recomputes every enabled and shown state, and what those rules write into the record
// (path order, "Negative"), showing what they wrote.
void UpdatePageControls(PageContext& context, HWND dialog);

// Refills row 0's mode list for the record's model and the DEVMODE, selecting layer 0's mode.
void FillLayer0ModeList(HWND dialog, const PageContext& context);

// A check box checked or cleared by a record flag.
void CheckFlag(HWND dialog, int id, std::int32_t flag);

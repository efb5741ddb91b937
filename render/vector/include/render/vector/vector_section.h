// The vector section of a page's data file: the captured paths joined, ordered and written
// list by list, each pen's parameters before its first path, "CUT;" once before them all.
// The closing "OV;" is the caller's, written when the section succeeded and wrote a pen.
#pragma once

#include "platform/types.h"
#include "render/page_context.h"

inline constexpr WPARAM kProgressCommandId = 1002;
inline constexpr LPARAM kProgressRestart = -1;  // the section begins: the bar starts over
inline constexpr LPARAM kProgressAdvance = 0;   // one more step of the bar

// How the section reaches the page's progress window: the window service's send of
// WM_COMMAND (id, parameter). Absent (null send) when there is no way to reach it.
struct ProgressSink {
  void (*send)(void* context, HWND window, WPARAM command, LPARAM parameter);
  void* context;
};

// Joins, orders and writes every path of the page and frees each one once it is handled;
// with `ok` false it writes no path and only frees them. The realigning move of
// FinishVectorSection follows in every case. True when every write succeeded. Memory running
// short for joining, ordering or superposition marks the page (OutOfMemory), and the section
// writes nothing more.
bool GenerateVectorSection(const PageContext& page, bool ok, const ProgressSink& progress);
bool GenerateVectorSection(const PageContext& page, bool ok);

// Above 1016 dpi on the quarter- and eighth-step models: a head left between grid points
// returns to the coarse grid with one "DU". Only for a page that has written a path: the
// head position is otherwise the previous page's.
BOOL FinishVectorSection(const PageContext& page);

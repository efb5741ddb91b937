// The page context: one record per PDEV, reached by every hook through the core's DEVOBJ
// (pdevOEM). Every store of a page lives in it or on its private heap.
#pragma once

#include <cstddef>

#include "platform/ddi.h"
#include "platform/types.h"
#include "render/page_stores.h"
#include "settings/rotary_parameters.h"

struct IPrintOemDriverUni;

inline constexpr std::size_t kHookCount = 14;
inline constexpr std::size_t kJobFileNameChars = 260;
inline constexpr INT kNoPen = 7;

struct OemPdev {
  // The core's own functions, in hook-table order; null where the core offers none.
  PFN DriverHooks[kHookCount];
  IPrintOemDriverUni* DriverHelp;
  HANDLE Heap;  // private heap of every page store
  INT NativeResolution;
  INT ProgressTotal;
  INT ProgressStep;
  INT NextProgressAt;
  INT SuperpositionSteps;
  INT ExtensionPixels;
  INT OffsetPixels;
  INT OffsetPositive;
  RowEntry* RowTable;
  INT RasterActive;
  INT FirstBand;
  INT RowPixels;
  INT RowCount;
  INT RowBytes;
  DWORD StampImageBytes;
  INT StampResolutionX;  // never set: the stamp bitmap header carries 0
  INT StampResolutionY;
  INT BandTop;
  INT RasterRectCount;
  HWND ProgressWindow;
  RasterRect* RasterRects;
  INT SeenSegmentCount;
  SeenSegment* SeenSegments;
  INT CurrentPen;  // pen of the last emitted path, kNoPen when none
  SegmentList Segments;
  PolylineUnderConstruction Polyline;
  PathList PathLists[kPathListCount];
  DrawingBounds Bounds;
  WCHAR DataFileName[kJobFileNameChars];
  HANDLE DataFile;
  WCHAR BorderHeaderFileName[kJobFileNameChars];
  HANDLE BorderHeaderFile;
  WCHAR BorderFileName[kJobFileNameChars];
  HANDLE BorderFile;
  INT FirstMove;
  INT HeadX;
  INT HeadY;

  // Entries the row table was allocated with; rows are never stored beyond it.
  INT RowCapacity;
  // The rotary width and diameter as the fit check read them for this page.
  BYTE RotaryParameters[kRotaryParametersSize];
  // The movable block the record lives in, freed with it.
  HGLOBAL Memory;
  // Memory ran short for a drawing or a band row of this page, or for the joining and
  // ordering of its paths: the page makes no job. Cleared when a page starts.
  INT OutOfMemory;
  // Why the last failed page of this document made no job or did not get it taken on (a
  // system error code), ERROR_SUCCESS while every page did; DrvEndDoc reports it. Cleared
  // when the document starts.
  DWORD DocumentError;
};

// The three job files in the system directory: the data file with the whole job, the border
// header file and the border file that the output program uses for border cutting. They are
// created afresh when a page starts and deleted at the end of the document; the output
// program reads them meanwhile, so they are shared for reading and writing.
#pragma once

#include "platform/types.h"
#include "render/page_context.h"

inline constexpr WCHAR kDataFileName[] = u"\\lqdatatempfile";
inline constexpr WCHAR kBorderHeaderFileName[] = u"\\lqborderheadertempfile";
inline constexpr WCHAR kBorderFileName[] = u"\\lqbordertempfile";

// Creates the data file, the border header file and the border file, in this order. When
// one cannot be created, those already created are closed and deleted, the page's lists
// and (with band capture on) its row table are freed, and the result is false.
bool CreateJobFiles(OemPdev* pdev);

// The end of the document: the border file, the border header file and the data file are
// closed where open and deleted by name.
void CloseAndDeleteJobFiles(OemPdev* pdev);

// The page's path lists and segment list, and its row table: created when a page starts,
// released when it ends or when its start fails halfway.
#pragma once

#include "render/oem_pdev.h"

// One sentinel node per list (the segment list and the seven path lists); false when the
// heap has no memory, with whatever was allocated released again.
bool StartPageLists(OemPdev* pdev);

// Frees every node of the lists, the paths' points and the sentinels; the lists are then
// absent (null heads) until the next page starts them.
void FreePageLists(OemPdev* pdev);

// Frees the bits of every used row entry, then the table.
void FreeRowTable(OemPdev* pdev);

// The keys of the geometry the page has already captured: the first segment of each captured
// subpath and every single line, in page pixels. The core replays a page once per band, so
// every stroke meets this test once per band; it costs constant time (a hash table kept in
// the same heap block, behind the ordered array, so freeing the array frees the table).
#pragma once

#include "render/oem_pdev.h"

enum class SegmentKey {
  Seen,           // an earlier call delivered it
  Remembered,     // new, now remembered
  NotRemembered,  // new, but the heap had no memory for it
};

bool IsSeenSegment(const OemPdev& pdev, const SeenSegment& key);

// Looks the key up and, when it is new, appends it to SeenSegments.
SegmentKey RememberSegment(OemPdev* pdev, const SeenSegment& key);

// Frees the array (and its table); the count becomes 0.
void FreeSeenSegments(OemPdev* pdev);

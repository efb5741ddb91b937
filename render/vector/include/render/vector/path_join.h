// Merging paths that continue each other, inside each path list.
#pragma once

#include "render/page_context.h"

// For each path A in list order, the first later path of A's pen that starts at A's last
// point is appended to A (a later path that ends there is appended reversed), again and
// again while one is found. Only A's end grows; lists are never mixed. When A's points cannot
// grow, A stays as it is and the list goes on with the next path. False when memory ran
// short anywhere, so that the lists are joined only in part.
bool JoinPaths(const PageContext& page);

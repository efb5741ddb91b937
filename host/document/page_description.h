// The page-description documents lqprint prints: one drawing call a line, in page pixels
// at the printer's resolution (docs/page-description.md describes the format).
#pragma once

#include <string>

#include "drawing.h"

// Parses a document; on failure `error` holds "LINE: what is wrong".
bool ParseDocument(const std::string& text, const std::string& folder, Document& document,
                   std::string& error);

// What is checked before a document is printed, so that a job never goes out without a
// picture it was meant to have, or goes out while its copy cannot be kept.
#pragma once

#include <string>

#include "page_description.h"
#include "print_job.h"

// False with the reason when an image of the document cannot be drawn (missing, not a PNG)
// or the --save-job file cannot be written where it was asked for.
bool CheckBeforePrinting(const PrintOptions& options, const Document& document, std::string& error);

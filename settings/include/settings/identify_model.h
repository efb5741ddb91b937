// Finds the machine model from the printer's name as the user sees it.
#pragma once

#include <cstdint>

#include "platform/types.h"

// ModelIndex of the printer; 0 when its information cannot be fetched or no name matches.
std::int32_t IdentifyModel(HANDLE printer);

// Finds the machine model from the printer's name as the user sees it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

// ModelIndex of the printer; 0 when its information cannot be fetched or no name matches.
// Nothing when there is no memory for the information: the model is then unknown, and
// taking model 0's geometry for it would print at the wrong scale.
std::optional<std::int32_t> IdentifyModel(HANDLE printer);

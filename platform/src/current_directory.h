// The process's current directory, a Windows path ("C:\" at first).
#pragma once

#include <string>

namespace lq {

std::u16string CurrentDirectory();

}  // namespace lq

// Where the kernel's sysfs is: LQ_SYSFS (a fake tree, for tests), else /sys.
#pragma once

#include <string>

namespace lq {

std::string SysfsRoot();

}  // namespace lq

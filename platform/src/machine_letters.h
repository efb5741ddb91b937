// The machines' drive letters (machine_drives.h), as the rest of the platform touches them.
#pragma once

namespace lq {

// The letter was removed (DefineDosDeviceW): its volume keeps no letter until it is
// plugged again. Does nothing for a drive this layer did not make.
void WithdrawMachineLetter(char letter);

}  // namespace lq

// What the unattended store did on each machine. The program's exit status and the
// delivery report it leaves for a print host are made from it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

enum class DeliveryOutcome { Stored, Failed, Skipped };

struct MachineDelivery {
  WCHAR driveLetter = 0;
  BYTE deviceId = 0;  // 0: the machine never said which it is
  DeliveryOutcome outcome = DeliveryOutcome::Skipped;
  std::u16string detail;  // stored: where the job is; otherwise why it is not there
};

// Exit statuses of the program.
inline constexpr int kExitDelivered = 0;        // stored on every machine found
inline constexpr int kExitMachineFailed = 1;    // some machine found does not have the job
inline constexpr int kExitBadCommandLine = 2;   // nothing was done
inline constexpr int kExitNoMachine = 3;        // no machine was found; nothing was stored
inline constexpr int kExitAnotherCopyRuns = 4;  // nothing was scanned or stored

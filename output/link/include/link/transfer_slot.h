// What a transfer worker is handed: the machine, and the file to store on its drive.
#pragma once

#include <string>

#include "link/device_record.h"

struct TransferSlot {
  DeviceRecord* device = nullptr;
  std::u16string destinationPath;  // "X:\" followed by the name
};

// One slot per machine ID (entry deviceId - 1), for the whole run of the program.
struct TransferSlotTable {
  TransferSlot slots[kMaxMachines];

  TransferSlot& For(const DeviceRecord& record) { return slots[record.deviceId - 1]; }
};

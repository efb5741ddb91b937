// The checks a machine passes before a job is stored on it or sent to it.
#pragma once

#include "link/device_record.h"

// The machine's copy of the job data opens and holds at least 70 bytes.
bool JobCopyUsable(const DeviceRecord& device);
// The machine's folder of stored jobs has room for the job. A free-space figure that
// cannot be had counts as too little: nothing is stored blindly.
bool RoomFor(const DeviceRecord& device);

// The opening handshakes of a data job and a border job, which the window runs before it
// starts the job's worker. Results are the status codes the window shows.
#pragma once

#include "link/device_record.h"

inline constexpr int kHandshakeDone = 0;
inline constexpr int kHandshakeBusy = 82;      // busy, not idle, or the command not written
inline constexpr int kHandshakeNoAnswer = 83;  // the machine did not answer as it should
inline constexpr int kHandshakeSendError = 84;

// 0xF0, wait for status 0; 0xF1, wait for status 1 (its window and counter).
int DataJobHandshake(DeviceRecord& device);
// 0xF2, wait for status 1.
int BorderJobHandshake(DeviceRecord& device);

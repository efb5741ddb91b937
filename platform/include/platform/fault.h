// Fault injection: a test makes the N-th call of a kind fail (counted from 1 after the
// arming call, across all threads of the process), as the real call fails when memory
// is short or a disk breaks.
#pragma once

#include "platform/types.h"

enum class LqFault {
  Allocation,     // HeapAlloc, HeapReAlloc, GlobalAlloc: return NULL
  FileWrite,      // WriteFile: FALSE with ERROR_WRITE_FAULT, nothing written
  VolumeRequest,  // DeviceIoControl on a volume: FALSE with ERROR_GEN_FAILURE
  ProcessStart,   // CreateProcessW: FALSE
  HeapCreation,   // HeapCreate: NULL with ERROR_NOT_ENOUGH_MEMORY
};

// Arms the fault: the n-th later call of that kind fails (n >= 1); 0 disarms it.
LQ_PLATFORM_API void LqFailNth(LqFault kind, unsigned n);
// Disarms every fault and resets the counts.
LQ_PLATFORM_API void LqResetFaults();
// How many calls of that kind ran since the last arming or reset.
LQ_PLATFORM_API unsigned LqFaultCount(LqFault kind);

// Used by the services: counts the call and tells whether it must fail.
LQ_PLATFORM_API bool LqShouldFail(LqFault kind);

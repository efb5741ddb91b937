// Fault injection: a test makes the N-th call of a kind fail (counted from 1 after the
// arming call, across all threads of the process), as the real call fails when memory
// is short or a disk breaks.
//
// Whole programs are armed from outside through the environment, read once when the
// process first reaches a counted call (or any function below):
//   LQ_FAIL=[PROGRAM:]KIND:N[,[PROGRAM:]KIND:N]...
// KIND is alloc, write, volume, process or heap (the kinds below, in that order); N >= 1.
// PROGRAM names the host program the entry applies to (its file name, without a ".exe",
// case ignored: lqprint, output, lqmachine); an entry without one applies to every
// program, the ones it starts included, since children inherit the environment.
// Examples: LQ_FAIL=alloc:15, LQ_FAIL=output:write:3, LQ_FAIL=lqprint:heap:2.
// A malformed entry is reported on standard error and ignored.
//   LQ_KILL=[PROGRAM:]KIND:N[,...]
// Same entries: the N-th call of KIND ends the process at once (SIGKILL) before it runs, as
// a kill or a power cut at that point would, for tests of what such an end leaves behind.
//   LQ_FAIL_COUNTS=FILE
// At exit the process appends one line to FILE (a host path), for sweeps that need to know
// how many calls of each kind a run makes:
//   PROGRAM alloc=N write=N volume=N process=N heap=N failed=KIND:N|failed=none
// `failed` names the call that was made to fail, or none when no armed call was reached.
#pragma once

#include <string_view>

#include "platform/types.h"

enum class LqFault {
  Allocation,     // HeapAlloc, HeapReAlloc, GlobalAlloc: return NULL
  FileWrite,      // WriteFile: FALSE with ERROR_WRITE_FAULT, nothing written
  VolumeRequest,  // DeviceIoControl on a volume: FALSE with ERROR_GEN_FAILURE
  ProcessStart,   // CreateProcessW, CreateProcessAsUserW: FALSE
  HeapCreation,   // HeapCreate: NULL with ERROR_NOT_ENOUGH_MEMORY
};

// Arms the fault: the n-th later call of that kind fails (n >= 1); 0 disarms it.
// Replaces what LQ_FAIL armed for that kind.
LQ_PLATFORM_API void LqFailNth(LqFault kind, unsigned n);
// Disarms every fault and resets the counts.
LQ_PLATFORM_API void LqResetFaults();
// How many calls of that kind ran since the last arming or reset.
LQ_PLATFORM_API unsigned LqFaultCount(LqFault kind);

// Arms what a LQ_FAIL text names for the given program; false when an entry was malformed
// (the well-formed ones are armed all the same).
LQ_PLATFORM_API bool LqArmFaultsFromText(std::string_view text, std::string_view program);

// Used by the services: counts the call and tells whether it must fail.
LQ_PLATFORM_API bool LqShouldFail(LqFault kind);

// Fault injection: one armed call number and one call counter per kind, both atomic so
// that workers on any thread count into the same sequence.
#include "platform/fault.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "fault_state.h"

namespace {

FaultState faults[kFaultKinds];

FaultState& StateOf(LqFault kind) {
  return faults[static_cast<std::size_t>(kind) % kFaultKinds];
}

}  // namespace

FaultState& LqFaultStateOf(LqFault kind) {
  return StateOf(kind);
}

void LqFailNth(LqFault kind, unsigned n) {
  FaultState& state = StateOf(kind);
  state.armedAt.store(0);
  state.calls.store(0);
  state.failedAt.store(0);
  state.armedAt.store(n);
}

void LqResetFaults() {
  for (FaultState& state : faults) {
    state.armedAt.store(0);
    state.calls.store(0);
    state.failedAt.store(0);
    state.killAt.store(0);
  }
}

unsigned LqFaultCount(LqFault kind) {
  return StateOf(kind).calls.load();
}

void LqKillAtNth(LqFault kind, unsigned n) {
  StateOf(kind).killAt.store(n);
}

bool LqShouldFail(LqFault kind) {
  FaultState& state = StateOf(kind);
  const unsigned call = state.calls.fetch_add(1) + 1;
  if (call == state.killAt.load()) ::kill(::getpid(), SIGKILL);
  const unsigned armed = state.armedAt.load();
  if (armed == 0 || call != armed) return false;
  state.failedAt.store(call);
  return true;
}

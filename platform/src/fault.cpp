// Fault injection: one armed call number and one call counter per kind, both atomic so
// that workers on any thread count into the same sequence.
#include "platform/fault.h"

#include <atomic>
#include <cstddef>

namespace {

constexpr std::size_t kKinds = 5;

struct FaultState {
  std::atomic<unsigned> armedAt{0};  // 0: disarmed
  std::atomic<unsigned> calls{0};
};

FaultState faults[kKinds];

FaultState& StateOf(LqFault kind) {
  return faults[static_cast<std::size_t>(kind) % kKinds];
}

}  // namespace

void LqFailNth(LqFault kind, unsigned n) {
  FaultState& state = StateOf(kind);
  state.armedAt.store(0);
  state.calls.store(0);
  state.armedAt.store(n);
}

void LqResetFaults() {
  for (FaultState& state : faults) {
    state.armedAt.store(0);
    state.calls.store(0);
  }
}

unsigned LqFaultCount(LqFault kind) {
  return StateOf(kind).calls.load();
}

bool LqShouldFail(LqFault kind) {
  FaultState& state = StateOf(kind);
  const unsigned call = state.calls.fetch_add(1) + 1;
  const unsigned armed = state.armedAt.load();
  return armed != 0 && call == armed;
}

// Events: manual-reset ones stay signalled until reset; auto-reset ones release one wait.
#include <cstdint>
#include <memory>

#include "platform/error.h"
#include "platform/sync.h"
#include "waitable.h"

namespace {

struct Event final : lq::Waitable {
  bool manualReset = false;
  bool signalled = false;
  // Grows with each SetEvent and is not lowered by ResetEvent, so a set followed at once by a
  // reset still shows in ReleaseCount of a manual-reset event.
  std::uint64_t sets = 0;

  bool Ready(DWORD) override { return signalled; }
  std::uint64_t ReleaseCount() const override { return manualReset ? sets : 0; }
  void Take(DWORD) override {
    if (!manualReset) signalled = false;
  }
};

std::shared_ptr<Event> FindEvent(HANDLE event) {
  auto found = lq::Find<Event>(event, lq::HandleKind::Event);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  // Only the pointer is tested, so even an empty name is refused.
  if (name != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto event = std::make_shared<Event>();
  event->manualReset = manualReset != FALSE;
  event->signalled = initialState != FALSE;
  const HANDLE handle = lq::InsertHandle(lq::HandleKind::Event, std::move(event));
  // Clears what an earlier call left, so a caller that looks at the last error after a success
  // finds none.
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL SetEvent(HANDLE event) {
  auto found = FindEvent(event);
  if (!found) return FALSE;
  // Flag and counter change inside one callback, so they move together as one change of state.
  lq::ChangeSyncState([&] {
    found->signalled = true;
    ++found->sets;
  });
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto found = FindEvent(event);
  if (!found) return FALSE;
  lq::ChangeSyncState([&] { found->signalled = false; });
  return TRUE;
}

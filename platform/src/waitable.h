// Objects a thread can wait for. One lock and one condition guard the state of every
// waitable object, so a wait for several objects sees them all at one moment; any change
// of state wakes all waiters, which then look again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "handle_table.h"
#include "platform/types.h"

namespace lq {

std::mutex& SyncMutex();
std::condition_variable& SyncChanged();

struct Waitable : HandleObject {
  // The caller holds SyncMutex(). True when a wait by `thread` would be satisfied now.
  virtual bool Ready(DWORD thread) = 0;
  // The caller holds SyncMutex(); Ready(thread) was true. Consumes the signal (auto-reset
  // events) or takes ownership (mutexes).
  virtual void Take(DWORD thread) = 0;
  // The caller holds SyncMutex(); a Ready() of this wait pass was not followed by Take().
  virtual void Untake(DWORD /*thread*/) {}
  // State that changes without a notification (another process) must be looked at again
  // from time to time.
  virtual bool NeedsPolling() const { return false; }
  // The caller holds SyncMutex(). Counts the signals that release every thread waiting at
  // that moment (a manual-reset event's sets), so a wait sees a set even when a reset follows
  // before it looks again.
  virtual std::uint64_t ReleaseCount() const { return 0; }
};

// Changes state under SyncMutex() and wakes every waiter.
template <typename Change>
void ChangeSyncState(Change change) {
  {
    std::lock_guard lock(SyncMutex());
    change();
  }
  SyncChanged().notify_all();
}

}  // namespace lq

// Critical sections: recursive locks owned by a thread, as on the target.
#include <condition_variable>
#include <mutex>

#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// The mutex guards only owner and recursion and is held briefly; the section itself is held by
// owner being nonzero. Owner is 0 exactly when recursion is 0.
struct Section {
  std::mutex mutex;
  std::condition_variable released;
  DWORD owner = 0;
  unsigned recursion = 0;
};

Section* SectionOf(LPCRITICAL_SECTION section) {
  return section != nullptr ? static_cast<Section*>(section->lqImpl) : nullptr;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  // The state is on the heap and belongs to the section until DeleteCriticalSection frees it.
  if (section != nullptr) section->lqImpl = new Section;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  Section* state = SectionOf(section);
  if (state == nullptr) return;
  const DWORD thread = GetCurrentThreadId();
  std::unique_lock lock(state->mutex);
  // The owner must skip the wait, or entering a second time would block it on itself; it only
  // raises the count.
  if (state->owner != thread) {
    state->released.wait(lock, [&] { return state->owner == 0; });
    state->owner = thread;
  }
  ++state->recursion;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  Section* state = SectionOf(section);
  if (state == nullptr) return FALSE;
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard lock(state->mutex);
  // Fails only when another thread owns the section; the owner may enter again.
  if (state->owner != 0 && state->owner != thread) return FALSE;
  state->owner = thread;
  ++state->recursion;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  Section* state = SectionOf(section);
  if (state == nullptr) return;
  bool freed = false;
  {
    std::lock_guard lock(state->mutex);
    // A call from a thread that does not own the section changes nothing.
    if (state->owner != GetCurrentThreadId() || state->recursion == 0) return;
    // Two enters need two leaves: the count goes 2, 1, 0, and only the last gives up ownership and
    // wakes a waiter.
    if (--state->recursion == 0) {
      state->owner = 0;
      freed = true;
    }
  }
  if (freed) state->released.notify_one();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  delete SectionOf(section);
  section->lqImpl = nullptr;
}

// WaitForSingleObject and WaitForMultipleObjects over events, mutexes and threads.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "time_scale.h"
#include "waitable.h"

namespace lq {

// Allocated once and never deleted, so threads that still run while the process exits can go on
// using it. SyncChanged does the same.
std::mutex& SyncMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& SyncChanged() {
  static auto* changed = new std::condition_variable;
  return *changed;
}

}  // namespace lq

namespace {

// Null both for an unknown handle and for a kind that cannot be waited for; the callers report
// either as an invalid handle.
std::shared_ptr<lq::Waitable> FindWaitable(HANDLE object) {
  lq::HandleKind kind{};
  if (!lq::KindOfHandle(object, kind)) return nullptr;
  if (kind != lq::HandleKind::Event && kind != lq::HandleKind::Mutex &&
      kind != lq::HandleKind::Thread && kind != lq::HandleKind::Process) {
    return nullptr;
  }
  return lq::Find<lq::Waitable>(object, kind);
}

// What a wait saw of its objects when it began.
struct WaitStart {
  // One count per object, in the same order as the objects.
  std::vector<std::uint64_t> releases;
};

// Ready now, or released by a signal since the wait began (as a manual-reset event set and
// reset again releases every thread that was waiting).
bool Satisfied(lq::Waitable& object, std::uint64_t releasesAtStart, DWORD thread) {
  return object.ReleaseCount() != releasesAtStart || object.Ready(thread);
}

// One look at the objects with the lock held: the index satisfied, or -1.
int TryOnce(const std::vector<std::shared_ptr<lq::Waitable>>& objects, const WaitStart& start,
            bool waitAll, DWORD thread) {
  // Nothing is taken until every object is satisfied. If the third of three is not, the first two
  // get Untake and the wait goes on without holding any of them.
  if (waitAll) {
    std::size_t ready = 0;
    while (ready < objects.size() && Satisfied(*objects[ready], start.releases[ready], thread)) {
      ++ready;
    }
    if (ready == objects.size()) {
      for (const auto& object : objects) object->Take(thread);
      return 0;
    }
    for (std::size_t i = 0; i < ready; ++i) objects[i]->Untake(thread);
    return -1;
  }
  // The lowest satisfied index wins, and only that object is taken.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (Satisfied(*objects[i], start.releases[i], thread)) {
      objects[i]->Take(thread);
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The release counts are read under the lock that the first look also uses, and the condition
// gives that lock up only while sleeping, so no change can slip in unseen between a look and the
// sleep.
DWORD WaitFor(const std::vector<std::shared_ptr<lq::Waitable>>& objects, bool waitAll,
              DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const Clock::time_point deadline =
      forever ? Clock::time_point::max() : Clock::now() + lq::ScaledDuration(milliseconds);
  const bool polls = std::any_of(objects.begin(), objects.end(),
                                 [](const auto& object) { return object->NeedsPolling(); });
  const DWORD thread = GetCurrentThreadId();
  std::unique_lock lock(lq::SyncMutex());
  WaitStart start;
  for (const auto& object : objects) start.releases.push_back(object->ReleaseCount());
  for (;;) {
    // Looking comes before the deadline check, so a timeout of 0 still gets one look and can
    // succeed.
    const int index = TryOnce(objects, start, waitAll, thread);
    if (index >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return WAIT_TIMEOUT;
    Clock::time_point until = deadline;
    // With a polled object the sleep is cut to 2 ms at most, even in an endless wait, because no
    // notification may come.
    if (polls) until = std::min(until, now + std::chrono::milliseconds(2));
    // An endless wait uses the plain form, since converting the largest time point to another
    // clock can overflow.
    if (until == Clock::time_point::max()) {
      lq::SyncChanged().wait(lock);
    } else {
      lq::SyncChanged().wait_until(lock, until);
    }
  }
}

}  // namespace

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  auto waitable = FindWaitable(object);
  if (!waitable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return WaitFor({waitable}, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The shared pointers keep the objects alive through the wait. All handles are resolved before
  // it starts, so a bad one fails the call with nothing taken.
  std::vector<std::shared_ptr<lq::Waitable>> found;
  for (DWORD i = 0; i < count; ++i) {
    auto waitable = FindWaitable(objects[i]);
    if (!waitable) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Objects are compared, not handle values, so two handles that lead to one object are also
    // refused.
    if (std::find(found.begin(), found.end(), waitable) != found.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);  // the same object twice
      return WAIT_FAILED;
    }
    found.push_back(std::move(waitable));
  }
  return WaitFor(found, waitAll != FALSE, milliseconds);
}

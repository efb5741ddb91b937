// Message windows and one message queue per thread. One lock guards every window and
// queue; window procedures always run without it. A message sent to another thread's
// window waits in that thread's queue of sent messages, which the thread handles inside
// GetMessageW/PeekMessageW and while it waits for a send of its own, so two threads that
// send to each other never block each other.
#include "platform/window.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "child_window.h"
#include "drive_follower.h"
#include "input_sync.h"
#include "platform/error.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "window_tree.h"

namespace {

// Declared ahead because a sent message points to its sender's queue while a queue holds sent
// messages.
struct Queue;

// Shared by the sending and the receiving thread, so it outlives whichever lets go first. The
// result and the done flag are written and read under the lock in Windows.
struct SentMessage {
  MSG message{};
  std::shared_ptr<Queue> sender;
  LRESULT result = 0;
  bool done = false;
};

// The one condition is notified for a posted message, for a sent one and for the answer to this
// thread's own send, so a waiter must look again at what it needs after each wake.
struct Queue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::condition_variable changed;
};

struct Window {
  WNDPROC procedure = nullptr;
  DWORD owner = 0;
  LONG_PTR userData = 0;
  LONG_PTR dialogUser = 0;
  bool child = false;
  LONG_PTR dialogResult = 0;  // DWLP_MSGRESULT: a dialog's answer to a notification
};

struct Windows {
  std::mutex mutex;
  std::map<std::uintptr_t, Window> windows;
  std::map<DWORD, std::shared_ptr<Queue>> queues;
  // Handles go up by 2 and are not reused, so an old handle does not come to mean a newer window.
  std::uintptr_t next = 0x10010;
};

// Never deleted, because a thread that ends late still takes this lock in ~QueueOwner.
Windows& State() {
  static auto* state = new Windows;
  return *state;
}

std::uintptr_t KeyOf(HWND window) {
  return reinterpret_cast<std::uintptr_t>(window);
}

// The caller holds the lock. The sender sleeps on its own queue's condition, so that is the one to
// notify.
void Complete(SentMessage& sent, LRESULT result) {
  sent.result = result;
  sent.done = true;
  sent.sender->changed.notify_all();
}

// The calling thread's queue, made at its first use and taken down when the thread ends:
// its windows go, and messages sent to it that it never handled are answered with 0.
struct QueueOwner {
  // Shared with the map and with messages this thread has sent, so the queue stays valid for a
  // receiver that answers after this thread has gone.
  std::shared_ptr<Queue> queue;

  QueueOwner() {
    queue = std::make_shared<Queue>();
    queue->thread = GetCurrentThreadId();
    Windows& state = State();
    std::lock_guard lock(state.mutex);
    state.queues[queue->thread] = queue;
  }
  ~QueueOwner() {
    // Called before the window lock is taken, as DestroyWindow also does with its tree calls.
    lq::TreeForgetThread(queue->thread);
    Windows& state = State();
    std::lock_guard lock(state.mutex);
    // The queue leaves the map and its waiting sends are answered under one hold of the lock.
    // Otherwise a send could arrive in between and its sender would wait for an answer that never
    // comes.
    state.queues.erase(queue->thread);
    std::erase_if(state.windows,
                  [&](const auto& entry) { return entry.second.owner == queue->thread; });
    for (const auto& sent : queue->sent) Complete(*sent, 0);
    queue->sent.clear();
    queue->posted.clear();
  }
};

// The first call on a thread builds the owner, which takes the window lock. Callers must therefore
// call this before they lock that mutex themselves, as locking it twice on one thread would hang.
Queue& MyQueue() {
  thread_local QueueOwner owner;
  return *owner.queue;
}

// Keys down as of the last keyboard message this thread took.
thread_local bool keysDown[256] = {};

// Runs when a message is removed from the queue, not when it is posted, so the key state matches
// the messages the thread has got to. Other messages leave it alone.
void NoteKey(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  if (down || up) keysDown[message.wParam & 0xFF] = down;
}

// The caller holds the lock. Null when `window` is not a window.
const Window* FindWindowLocked(HWND window) {
  Windows& state = State();
  const auto it = state.windows.find(KeyOf(window));
  return it == state.windows.end() ? nullptr : &it->second;
}

// A null window matches every message, and a range of 0 to 0 means no range. Otherwise both ends
// count: 0x100 to 0x108 admits 0x100 and 0x108.
bool Filtered(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

// Handles the messages other threads sent to this one; called and returns with `lock` held.
void HandleSent(Queue& queue, std::unique_lock<std::mutex>& lock) {
  while (!queue.sent.empty()) {
    std::shared_ptr<SentMessage> sent = queue.sent.front();
    // Removed before the procedure runs, because the procedure may send or fetch messages itself
    // and so enter this function again for the same queue; the message would then be handled
    // twice.
    queue.sent.pop_front();
    const Window* window = FindWindowLocked(sent->message.hwnd);
    // The window may have been destroyed since the send. The message is then answered with 0, so
    // the sender is still released.
    const WNDPROC procedure =
        window != nullptr && window->owner == queue.thread ? window->procedure : nullptr;
    LRESULT result = 0;
    if (procedure != nullptr) {
      // The procedure may call any function here that takes this lock, so it runs without it. The
      // window pointer must not be used after this point, since the window may be gone.
      lock.unlock();
      result = procedure(sent->message.hwnd, sent->message.message, sent->message.wParam,
                         sent->message.lParam);
      lock.lock();
    }
    Complete(*sent, result);
  }
}

// The caller holds the lock. False when the thread has no queue, either because it never needed
// one or because it has ended.
bool Post(DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Windows& state = State();
  const auto it = state.queues.find(thread);
  if (it == state.queues.end()) return false;
  it->second->posted.push_back({window, message, wParam, lParam, GetTickCount(), {0, 0}});
  it->second->changed.notify_all();
  return true;
}

// One look at the queue; the caller holds the lock.
bool TakePosted(Queue& queue, LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                bool remove) {
  // The oldest message that passes the filter is taken; older ones that do not pass keep their
  // places.
  const auto it = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) {
    return Filtered(m, window, filterMin, filterMax);
  });
  if (it == queue.posted.end()) return false;
  *message = *it;
  // A look without removal leaves the key state alone, as the same message will be seen again.
  if (remove) {
    queue.posted.erase(it);
    NoteKey(*message);
  }
  return true;
}

}  // namespace

HWND LqCreateMessageWindow(WNDPROC procedure) {
  if (procedure == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Every top-level window hears of drives coming and going, so with the first window the
  // process starts following them.
  lq::StartDriveFollower();
  // This comes before the lock and also guarantees that the new window's owner has a queue to
  // receive messages.
  const DWORD thread = MyQueue().thread;
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  const std::uintptr_t key = state.next;
  state.next += 2;
  // The members not listed keep their defaults: no user data and not a child.
  state.windows[key] = Window{procedure, thread};
  return reinterpret_cast<HWND>(key);
}

// Only the owning thread may destroy a window. The procedure is copied under the lock and called
// without it; the window stays registered during WM_DESTROY, so the procedure can still use its
// handle.
BOOL DestroyWindow(HWND window) {
  Queue& queue = MyQueue();
  Windows& state = State();
  WNDPROC procedure = nullptr;
  {
    std::lock_guard lock(state.mutex);
    const Window* found = FindWindowLocked(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (found->owner != queue.thread) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    procedure = found->procedure;
  }
  procedure(window, WM_DESTROY, 0, 0);
  std::vector<HWND> children = lq::TreeChildren(window);
  // Children go in the reverse of the order TreeChildren gives, each through this same function,
  // so each gets its own WM_DESTROY and takes its own children with it.
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);
  lq::TreeForget(window);
  std::lock_guard lock(state.mutex);
  state.windows.erase(KeyOf(window));
  // Messages still queued for the window go too, so the thread does not later fetch one for a
  // handle that no longer exists.
  std::erase_if(queue.posted, [&](const MSG& m) { return m.hwnd == window; });
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  return FindWindowLocked(window) != nullptr ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  const Window* found = FindWindowLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Every window in the map was made by this process, so the process id needs no lookup.
  if (processId != nullptr) *processId = static_cast<DWORD>(::getpid());
  return found->owner;
}

namespace {

// The slot of a window's long value, const or not as the window; null for another index.
template <typename W>
auto SlotOf(W& window, int index) -> decltype(&window.userData) {
  switch (index) {
    case GWLP_USERDATA:
      return &window.userData;
    case DWLP_USER:
      return &window.dialogUser;
    case DWLP_MSGRESULT:
      return &window.dialogResult;
    default:
      return nullptr;
  }
}

}  // namespace

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  const auto it = state.windows.find(KeyOf(window));
  if (it == state.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The procedure is a function pointer and not a plain slot, so it is handled apart. Null is
  // refused because the procedure is called without a check elsewhere. The old one is returned so
  // that a replacement can pass messages on through CallWindowProcW.
  if (index == GWLP_WNDPROC) {
    if (value == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<LONG_PTR>(
        std::exchange(it->second.procedure, reinterpret_cast<WNDPROC>(value)));
  }
  LONG_PTR* slot = SlotOf(it->second, index);
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);  // an old value of 0 is told from failure by the last error
  return std::exchange(*slot, value);
}

// Success leaves the last error as it was, so a caller that must tell a stored 0 from a failure
// has to clear it first.
LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  const Window* found = FindWindowLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(found->procedure);
  const LONG_PTR* slot = SlotOf(*found, index);
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return *slot;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

SHORT GetKeyState(int virtualKey) {
  // The top bit of the 16-bit result means down, which makes the value negative: a held key gives
  // -32768. The table is per thread, so this reflects only messages the calling thread has
  // removed.
  return keysDown[virtualKey & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The handles are copied first so that the callback runs without the lock and may create or
  // destroy windows. Windows made meanwhile are not visited.
  std::vector<HWND> topLevel;
  {
    Windows& state = State();
    std::lock_guard lock(state.mutex);
    // Handles grow with every window made, so the map's order is the order of creation.
    for (const auto& [key, window] : state.windows) {
      if (!window.child) topLevel.push_back(reinterpret_cast<HWND>(key));
    }
  }
  for (const HWND window : topLevel) {
    // A window destroyed by an earlier callback is skipped. A callback that returns false ends the
    // walk, and the whole call then returns FALSE.
    if (IsWindow(window) && !callback(window, parameter)) return FALSE;
  }
  return TRUE;
}

namespace lq {

void MarkChildWindow(HWND window) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  const auto it = state.windows.find(KeyOf(window));
  if (it != state.windows.end()) it->second.child = true;
}

}  // namespace lq

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window means the calling thread, and this call makes sure that its queue exists before
  // Post looks for it.
  const DWORD me = MyQueue().thread;
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  DWORD thread = me;
  if (window != nullptr) {
    const Window* found = FindWindowLocked(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    thread = found->owner;
  }
  if (!Post(thread, window, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The target must already have a queue. A thread that has not yet used one is refused like an
// unknown id, so a new thread should touch its queue before others post to it.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  if (!Post(threadId, nullptr, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  const DWORD me = MyQueue().thread;
  Windows& state = State();
  std::lock_guard lock(state.mutex);
  // The cast through LPARAM keeps the sign, so an exit code of -1 comes back as -1 when wParam is
  // cast to int. The message joins the end of the queue, behind those already posted.
  Post(me, nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<LPARAM>(exitCode)), 0);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = MyQueue();
  Windows& state = State();
  std::unique_lock lock(state.mutex);
  const Window* found = FindWindowLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A send to the thread's own window is a direct call that passes no queue, so it overtakes
  // everything posted earlier.
  if (found->owner == queue.thread) {
    const WNDPROC procedure = found->procedure;
    lock.unlock();
    return procedure(window, message, wParam, lParam);
  }
  const auto target = state.queues.find(found->owner);
  if (target == state.queues.end()) return 0;
  auto sent = std::make_shared<SentMessage>();
  sent->message = {window, message, wParam, lParam, 0, {0, 0}};
  // Taken from the map because the message needs shared ownership and MyQueue gives only a
  // reference.
  sent->sender = state.queues.at(queue.thread);
  target->second->sent.push_back(sent);
  target->second->changed.notify_all();
  while (!sent->done) {
    HandleSent(queue, lock);
    // The flag is checked again because HandleSent gives up the lock while procedures run. The
    // answer may have arrived then, and its notification would already have been spent. If A sends
    // to B while B sends to A, each handles the other's message here and both finish.
    if (!sent->done) queue.changed.wait(lock);
  }
  return sent->result;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  Queue& queue = MyQueue();
  Windows& state = State();
  std::unique_lock lock(state.mutex);
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (;;) {
    // Checked on every turn, since a sent message handled below may destroy the window and no
    // message for it would then arrive.
    if (window != nullptr && FindWindowLocked(window) == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    // Sent messages are handled before posted ones, and without returning to the caller.
    HandleSent(queue, lock);
    if (TakePosted(queue, message, window, filterMin, filterMax, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    queue.changed.wait(lock);
  }
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
  Queue& queue = MyQueue();
  Windows& state = State();
  std::unique_lock lock(state.mutex);
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Sent messages are handled even when nothing posted matches or the caller only looks, so a
  // thread that polls still answers its senders.
  HandleSent(queue, lock);
  return TakePosted(queue, message, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

// No character message is made from a key message, so the answer is always FALSE.
BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr) return 0;
  // This thread message carries an event handle in lParam. Setting the event tells whoever waits
  // on it that this thread has got as far as dispatching the message.
  if (message->message == lq::kInputSyncMessage && message->hwnd == nullptr) {
    SetEvent(reinterpret_cast<HANDLE>(message->lParam));
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  const DWORD me = MyQueue().thread;
  WNDPROC procedure = nullptr;
  {
    Windows& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = FindWindowLocked(message->hwnd);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Only the owner may run a window's procedure, which keeps each procedure on one thread.
    if (found->owner != me) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    procedure = found->procedure;
  }
  return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

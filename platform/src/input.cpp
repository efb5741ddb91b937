// Input as a person gives it: posted to the window's thread, one message at a time.
#include "platform/input.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "input_delivery.h"
#include "input_sync.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/keys.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "window_tree.h"

using lq::FindNode;
using lq::Node;
using lq::TheTree;
using lq::Tree;

namespace {

constexpr DWORD kInputWaitMs = 10000;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr UINT VK_PACKET = 0xE7;

DWORD ThreadOf(HWND window) {
  return IsWindow(window) ? GetWindowThreadProcessId(window, nullptr) : 0;
}

// Handles this thread's queue until the marker has been dispatched.
bool Pump(HANDLE marker) {
  while (WaitForSingleObject(marker, 0) != WAIT_OBJECT_0) {
    MSG message{};
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    const HWND top = message.hwnd == nullptr ? nullptr : lq::TopLevelOf(message.hwnd);
    if (top == nullptr || !IsDialogMessageW(top, &message)) DispatchMessageW(&message);
  }
  return true;
}

// Waits until the other thread has handled the marker, or the window the input went to
// is gone: the input ended it, and the loop that took it may have ended with it.
// Measured on the host's clock: the prefix's time scale shortens the platform's waits.
bool Await(HANDLE marker, HWND target) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kInputWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (WaitForSingleObject(marker, 0) == WAIT_OBJECT_0) return true;
    if (!IsWindow(target)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Waits until the window's thread has handled everything posted to it so far. A window
// already gone took its input with it.
bool Settle(DWORD thread, HWND target) {
  HANDLE marker = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (marker == nullptr) return false;
  bool done = !IsWindow(target);
  if (!done &&
      PostThreadMessageW(thread, lq::kInputSyncMessage, 0, reinterpret_cast<LPARAM>(marker))) {
    done = thread == GetCurrentThreadId() ? Pump(marker) : Await(marker, target);
  } else if (!done) {
    done = !IsWindow(target);
  }
  CloseHandle(marker);
  return done;
}

bool Deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD thread = ThreadOf(target);
  if (thread == 0 || !PostMessageW(target, message, wParam, lParam)) return false;
  return Settle(thread, target);
}

// The window that takes a mouse message at `point` of `window`'s client area, and the
// point in its own client area; null when nothing enabled lies there.
HWND HitTest(HWND window, POINT& point) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  Node* node = FindNode(window);
  if (node == nullptr) return nullptr;
  for (;;) {
    Node* hit = nullptr;
    for (HWND child : node->children) {
      Node* candidate = FindNode(child);
      if (candidate == nullptr || (candidate->style & WS_VISIBLE) == 0) continue;
      const bool groupBox = LqEqualNoCase(candidate->windowClass, u"Button") &&
                            (candidate->style & BS_TYPEMASK) == BS_GROUPBOX;
      if (groupBox) continue;
      const RECT r{lq::PixelsX(candidate->rect.left), lq::PixelsY(candidate->rect.top),
                   lq::PixelsX(candidate->rect.right), lq::PixelsY(candidate->rect.bottom)};
      if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) {
        continue;
      }
      const POINT inside{point.x - r.left, point.y - r.top};
      if (candidate->state && !candidate->state->Hit(*candidate, inside)) continue;
      point = inside;
      hit = candidate;
      break;
    }
    if (hit == nullptr) break;
    node = hit;
  }
  for (const Node* up = node; up != nullptr;
       up = (up->style & WS_CHILD) != 0 ? FindNode(up->parent) : nullptr) {
    if ((up->style & WS_DISABLED) != 0) return nullptr;
  }
  return node->self;
}

HWND KeyTarget(HWND window) {
  const DWORD thread = ThreadOf(window);
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const auto it = tree.focus.find(thread);
  return it != tree.focus.end() && it->second != nullptr ? it->second : window;
}

bool Key(HWND window, UINT message, WPARAM key) {
  return Deliver(KeyTarget(window), message, key, 1);
}

bool Modifiers(HWND window, UINT modifiers, UINT message) {
  bool ok = true;
  if ((modifiers & LQ_SHIFT) != 0) ok = Key(window, message, VK_SHIFT) && ok;
  if ((modifiers & LQ_CONTROL) != 0) ok = Key(window, message, VK_CONTROL) && ok;
  return ok;
}

}  // namespace

bool lq::DeliverInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(target, message, wParam, lParam);
}

BOOL LqClickAt(HWND window, POINT point) {
  const HWND target = HitTest(window, point);
  if (target == nullptr) return FALSE;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  return Deliver(target, WM_LBUTTONDOWN, MK_LBUTTON, at) && Deliver(target, WM_LBUTTONUP, 0, at)
             ? TRUE
             : FALSE;
}

BOOL LqClick(HWND window) {
  const HWND top = lq::TopLevelOf(window);
  RECT topRect{};
  RECT rect{};
  if (top == nullptr || !GetWindowRect(top, &topRect) || !GetWindowRect(window, &rect)) {
    return FALSE;
  }
  const POINT centre{(rect.left + rect.right) / 2 - topRect.left,
                     (rect.top + rect.bottom) / 2 - topRect.top};
  return LqClickAt(top, centre);
}

BOOL LqMoveMouse(HWND window, POINT point) {
  const HWND target = HitTest(window, point);
  // The window the mouse leaves hears of it, as one that tracks the mouse would.
  static std::atomic<HWND> under{nullptr};
  const HWND left = under.exchange(target);
  if (left != nullptr && left != target && IsWindow(left)) Deliver(left, WM_MOUSELEAVE, 0, 0);
  if (target == nullptr) return FALSE;
  return Deliver(target, WM_MOUSEMOVE, 0,
                 MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)))
             ? TRUE
             : FALSE;
}

BOOL LqPressKey(HWND window, UINT virtualKey, UINT modifiers) {
  if (!IsWindow(window)) return FALSE;
  bool ok = Modifiers(window, modifiers, WM_KEYDOWN);
  ok = Key(window, WM_KEYDOWN, virtualKey) && ok;
  // The key may have closed the window, also while the rest of the press is on its way;
  // what is left of the press goes nowhere then.
  if (IsWindow(window)) ok = (Key(window, WM_KEYUP, virtualKey) || !IsWindow(window)) && ok;
  if (IsWindow(window)) {
    ok = (Modifiers(window, modifiers, WM_KEYUP) || !IsWindow(window)) && ok;
  }
  return ok ? TRUE : FALSE;
}

BOOL LqTypeText(HWND window, std::u16string_view text) {
  for (const char16_t c : text) {
    if (!IsWindow(window)) return FALSE;
    const bool letter = (c >= u'a' && c <= u'z');
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ';
    const UINT key = letter ? static_cast<UINT>(c - u'a' + u'A') : plain ? c : VK_PACKET;
    if (!Key(window, WM_KEYDOWN, key) || !Key(window, WM_CHAR, c) || !Key(window, WM_KEYUP, key)) {
      return FALSE;
    }
  }
  return TRUE;
}

/*
 * Implements the tooltip control: it keeps a list of tools, finds the one under the mouse and
 * shows or hides its text. Mouse messages arrive as TTM_RELAYEVENT, sent by the application or by
 * WatchProcedure, which replaces the window procedure of tools added with TTF_SUBCLASS. Relay
 * picks the tool, then Show or Pop changes the control's state and tells the tool's window. State
 * is touched inside WithTip callbacks, and messages are sent only after these return, because a
 * receiver may call back into the control. The map of watched windows is shared by all tips and
 * has its own mutex.
 */
#include "platform/tooltip.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window_tree.h"

namespace {

// A tool is identified by the pair of `hwnd` and `id`. With TTF_IDISHWND the id is itself a window
// handle and the whole of that window is the tool; otherwise `rect` bounds it in client
// coordinates of `hwnd`.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  // The text is not stored but asked from `hwnd` each time the tip is about to show.
  bool callback = false;
  std::u16string text;
  LPARAM lParam = 0;
};

struct ToolTipState : lq::ControlState {
  std::vector<Tool> tools;
  bool active = true;
  int maxWidth = -1;
  // An index into `tools`, so it means something only while the order of that list stands.
  std::optional<std::size_t> shown;  // the tool whose tip shows

  void Describe(LqWindowState& out) const override {
    // Gives only the last digit of the index: tool 12 is reported as 2.
    if (shown)
      out.state.emplace_back("tool", std::u16string(1, u'0' + static_cast<char16_t>(*shown % 10)));
  }
};

bool SameTool(const Tool& tool, HWND hwnd, UINT_PTR id) {
  return tool.hwnd == hwnd && tool.id == id;
}

template <class F>
LRESULT WithTip(HWND tip, F f) {
  return lq::WithState<ToolTipState>(tip, LRESULT{0}, f);
}

// The window whose mouse messages a tool takes.
HWND WatchedWindow(const Tool& tool) {
  return (tool.flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

// Tool windows watched for their tips: the tip and the procedure the watch replaced.
struct Watch {
  HWND tip;
  WNDPROC previous;
};
// Guards the map below. It is not recursive, so it must be free before any message is sent that
// could come back to WatchProcedure.
std::mutex watchesMutex;
std::map<HWND, Watch>& Watches() {
  // Never deleted, so a window procedure that runs while static objects are being destroyed still
  // finds the map.
  static auto* watches = new std::map<HWND, Watch>;
  return *watches;
}

// Runs in place of a tool window's procedure, feeds the tip and then passes the message on. The
// entry is copied under the lock and used after it: the tip may answer with WM_NOTIFY to this very
// window, which enters this procedure again.
LRESULT WatchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Watch watch{};
  {
    std::lock_guard lock(watchesMutex);
    const auto it = Watches().find(window);
    if (it == Watches().end()) return 0;
    watch = it->second;
    // The last chance to drop the entry; the copy still serves to forward this message to the
    // replaced procedure.
    if (message == WM_DESTROY) Watches().erase(it);
  }
  // The tip can be destroyed before the windows it watches, so it is tested before each send.
  if (message == WM_MOUSELEAVE && IsWindow(watch.tip)) SendMessageW(watch.tip, TTM_POP, 0, 0);
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
    MSG relayed{window, message, wParam, lParam, 0, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
    if (IsWindow(watch.tip))
      SendMessageW(watch.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  return CallWindowProcW(watch.previous, window, message, wParam, lParam);
}

void WatchWindow(HWND tip, HWND window) {
  // Held from the replacement to the insertion, so a message reaching the new procedure on another
  // thread waits until its entry exists.
  std::lock_guard lock(watchesMutex);
  // A window is watched once, and the first tip keeps it. A second replacement would record
  // WatchProcedure as its own predecessor and the forwarding call would never end.
  if (window == nullptr || Watches().count(window) != 0) return;
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProcedure)));
  if (previous != nullptr) Watches()[window] = {tip, previous};
}

void Notify(HWND tip, const Tool& tool, UINT code) {
  NMHDR header{tip, tool.id, code};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// Hides the tip and may be called when none shows: TTN_POP goes out only if a tool was showing.
// The tool is copied inside the callback because the list may change once it returns.
void Pop(HWND tip) {
  std::optional<Tool> was;
  WithTip(tip, [&](lq::Node& node, ToolTipState& state) {
    if (state.shown && *state.shown < state.tools.size()) was = state.tools[*state.shown];
    state.shown.reset();
    node.style &= ~WS_VISIBLE;
    node.text.clear();
    return LRESULT{0};
  });
  if (was) Notify(tip, *was, TTN_POP);
}

// Gets the text as an own copy, since the answer to TTN_GETDISPINFOW may lie in the local `info`.
// That structure starts zeroed, so a window that leaves it untouched yields an empty text.
std::u16string TextOf(HWND tip, const Tool& tool) {
  if (!tool.callback) return tool.text;
  NMTTDISPINFOW info{};
  info.hdr = {tip, tool.id, TTN_GETDISPINFOW};
  info.uFlags = tool.flags;
  info.lParam = tool.lParam;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  const WCHAR* text = info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKW
                          ? info.lpszText
                          : info.szText;
  return text;
}

// Moves the tip to the tool at `index`, which must be a valid position in the list. The old tip is
// popped before the new text is asked for, so the windows see TTN_POP, then the text request, then
// TTN_SHOW.
void Show(HWND tip, std::size_t index) {
  Tool tool;
  bool same = false;
  WithTip(tip, [&](lq::Node&, ToolTipState& state) {
    same = state.shown == index;
    tool = state.tools[index];
    return LRESULT{0};
  });
  // Every mouse move over a tool leads here; without this the tip would be hidden, asked for and
  // shown again each time.
  if (same) return;
  Pop(tip);
  const std::u16string text = TextOf(tip, tool);
  // Nothing is showing at this point, so the next move over the tool asks for its text again.
  if (text.empty()) return;
  WithTip(tip, [&](lq::Node& node, ToolTipState& state) {
    state.shown = index;
    node.text = text;
    node.style |= WS_VISIBLE;
    return LRESULT{0};
  });
  Notify(tip, tool, TTN_SHOW);
}

// Only two messages matter: a left press hides the tip, and a move looks for the first tool in
// list order that contains the point.
void Relay(HWND tip, const MSG& message) {
  if (message.message != WM_MOUSEMOVE) {
    if (message.message == WM_LBUTTONDOWN) Pop(tip);
    return;
  }
  std::optional<std::size_t> hit;
  bool active = false;
  WithTip(tip, [&](lq::Node&, ToolTipState& state) {
    active = state.active;
    for (std::size_t i = 0; i < state.tools.size() && !hit; ++i) {
      const Tool& tool = state.tools[i];
      if (WatchedWindow(tool) != message.hwnd) continue;
      const POINT p{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
      // The right and bottom edges lie outside: a rectangle from 10 to 20 takes x = 10 to 19, so
      // tools that touch never share a point.
      const bool inside =
          (tool.flags & TTF_IDISHWND) != 0 || (p.x >= tool.rect.left && p.x < tool.rect.right &&
                                               p.y >= tool.rect.top && p.y < tool.rect.bottom);
      if (inside) hit = i;
    }
    return LRESULT{0};
  });
  if (hit && active) {
    Show(tip, *hit);
  } else {
    Pop(tip);
  }
}

Tool ToolFrom(const TOOLINFOW& info) {
  Tool tool;
  tool.flags = info.uFlags;
  tool.hwnd = info.hwnd;
  tool.id = info.uId;
  tool.rect = info.rect;
  // The callback mark is a special pointer value, not a string, so it is tested before the text is
  // read.
  tool.callback = info.lpszText == LPSTR_TEXTCALLBACKW;
  if (!tool.callback && info.lpszText != nullptr) tool.text = info.lpszText;
  tool.lParam = info.lParam;
  return tool;
}

LRESULT ToolTipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
  switch (message) {
    case TTM_ADDTOOLW: {
      if (info == nullptr) return FALSE;
      const Tool tool = ToolFrom(*info);
      WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        // Adding a known pair replaces the old entry and moves it to the end, which keeps one
        // entry per pair.
        std::erase_if(state.tools, [&](const Tool& t) { return SameTool(t, tool.hwnd, tool.id); });
        state.tools.push_back(tool);
        return LRESULT{0};
      });
      if ((tool.flags & TTF_SUBCLASS) != 0) WatchWindow(tip, WatchedWindow(tool));
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (info == nullptr) return 0;
      // Done before the erase, while the index still names the right tool and its window can be
      // told. The tip goes even when another tool is being deleted.
      Pop(tip);
      WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        std::erase_if(state.tools,
                      [&](const Tool& t) { return SameTool(t, info->hwnd, info->uId); });
        return LRESULT{0};
      });
      return 0;
    case TTM_NEWTOOLRECTW:
    case TTM_UPDATETIPTEXTW:
      if (info == nullptr) return 0;
      WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        for (Tool& tool : state.tools) {
          if (!SameTool(tool, info->hwnd, info->uId)) continue;
          if (message == TTM_NEWTOOLRECTW) {
            tool.rect = info->rect;
          } else {
            tool.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
            tool.text = tool.callback || info->lpszText == nullptr ? u"" : info->lpszText;
          }
        }
        return LRESULT{0};
      });
      return 0;
    case TTM_GETTEXTW:
      return WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        auto* asked = reinterpret_cast<TOOLINFOW*>(lParam);
        if (asked == nullptr || asked->lpszText == nullptr) return LRESULT{0};
        for (const Tool& tool : state.tools) {
          if (!SameTool(tool, asked->hwnd, asked->uId)) continue;
          std::copy(tool.text.begin(), tool.text.end(), asked->lpszText);
          asked->lpszText[tool.text.size()] = u'\0';
          return static_cast<LRESULT>(tool.text.size());
        }
        asked->lpszText[0] = u'\0';
        return LRESULT{0};
      });
    case TTM_GETTOOLCOUNT:
      return WithTip(tip, [](lq::Node&, ToolTipState& state) {
        return static_cast<LRESULT>(state.tools.size());
      });
    case TTM_ACTIVATE:
      WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        // Tools stay registered while inactive; Relay reads this flag and pops instead of showing.
        state.active = wParam != 0;
        return LRESULT{0};
      });
      if (wParam == 0) Pop(tip);
      return 0;
    case TTM_SETMAXTIPWIDTH:
      return WithTip(tip, [&](lq::Node&, ToolTipState& state) {
        // Returns the earlier width, which is -1 until one is set. The cast through LONG takes the
        // low 32 bits with their sign, so -1 is stored as -1.
        return LRESULT{std::exchange(state.maxWidth, static_cast<int>(static_cast<LONG>(lParam)))};
      });
    case TTM_GETMAXTIPWIDTH:
      return WithTip(tip, [](lq::Node&, ToolTipState& state) { return LRESULT{state.maxWidth}; });
    case TTM_RELAYEVENT:
      if (lParam != 0) Relay(tip, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      Pop(tip);
      return 0;
    default:
      return DefWindowProcW(tip, message, wParam, lParam);
  }
}

}  // namespace

const lq::ControlClass lq::kToolTipClass{TOOLTIPS_CLASSW, ToolTipProcedure,
                                         lq::MakeState<ToolTipState>};

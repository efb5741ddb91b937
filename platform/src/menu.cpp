/*
 * Keeps the system menus that windows have copied for themselves, as lists of entries under
 * handles made here, and answers the Win32 menu calls from those lists. GetSystemMenu makes a
 * window's copy on the first request, and the calls that take a handle then read or edit it. One
 * mutex guards the map; it is not recursive, so helpers that expect it held must not lock it
 * again. LqChooseSystemMenuItem checks an id against the copy, or the standard entries if there is
 * none, before it delivers WM_SYSCOMMAND.
 */
#include "platform/menu.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "input_delivery.h"
#include "platform/error.h"
#include "platform/input.h"
#include "window_tree.h"

namespace {

// A separator is stored with id 0 and empty text, so lookups must test MF_SEPARATOR before they
// trust the id.
struct Entry {
  UINT flags;
  UINT id;
  std::u16string text;
};

struct Menu {
  HWND window;
  std::vector<Entry> entries;
};

struct Menus {
  std::mutex mutex;
  std::map<HMENU, Menu> menus;
  // Grows by 2 for each new copy and is never wound back, so a handle whose menu was erased is not
  // given out again and keeps failing the lookup.
  std::uintptr_t next = 0x20010;
};

// The object is never destroyed, so menu calls made while static objects are being torn down still
// find a live mutex and map.
Menus& TheMenus() {
  static auto* menus = new Menus;
  return *menus;
}

// Builds a new list on each call, so edits to one window's copy do not reach another. Positions
// count the separator: it is 5 and SC_CLOSE is 6.
std::vector<Entry> StandardEntries() {
  return {{MF_STRING, static_cast<UINT>(SC_RESTORE), u"&Restore"},
          {MF_STRING, static_cast<UINT>(SC_MOVE), u"&Move"},
          {MF_STRING, static_cast<UINT>(SC_SIZE), u"&Size"},
          {MF_STRING, static_cast<UINT>(SC_MINIMIZE), u"Mi&nimize"},
          {MF_STRING, static_cast<UINT>(SC_MAXIMIZE), u"Ma&ximize"},
          {MF_SEPARATOR, 0, u""},
          {MF_STRING, static_cast<UINT>(SC_CLOSE), u"&Close\tAlt+F4"}};
}

// The caller holds the lock.
HMENU MenuOfLocked(Menus& menus, HWND window) {
  // The map is keyed by handle, so finding a window's menu is a linear search. GetSystemMenu adds
  // a copy only when this search finds none, which keeps it to one per window.
  for (auto& [handle, menu] : menus.menus) {
    if (menu.window == window) return handle;
  }
  return nullptr;
}

// The pointer is good only while the lock is held, since another thread could erase the menu
// afterwards.
Menu* FindLocked(Menus& menus, HMENU handle) {
  const auto it = menus.menus.find(handle);
  return it == menus.menus.end() ? nullptr : &it->second;
}

// The entry `position` names, or entries.end().
std::vector<Entry>::iterator Locate(Menu& menu, UINT position, UINT flags) {
  if ((flags & MF_BYPOSITION) != 0) {
    return position < menu.entries.size() ? menu.entries.begin() + position : menu.entries.end();
  }
  // By command id the first match wins. Separators are skipped, otherwise id 0 would find one.
  return std::find_if(menu.entries.begin(), menu.entries.end(), [&](const Entry& entry) {
    return (entry.flags & MF_SEPARATOR) == 0 && entry.id == position;
  });
}

BOOL Remove(HMENU handle, UINT position, UINT flags) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  const auto it = Locate(*menu, position, flags);
  // A missing entry fails without setting the last error; only an unknown handle sets it.
  if (it == menu->entries.end()) return FALSE;
  menu->entries.erase(it);
  return TRUE;
}

// An enabled entry of the window's system menu with that id; the standard menu when the
// window made no copy of its own.
bool Offers(HWND window, UINT id) {
  if ((static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_SYSMENU) == 0) return false;
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  const HMENU handle = MenuOfLocked(menus, window);
  // The handle was found under this same lock, so FindLocked cannot return null here. The list is
  // a copy, which lets both cases share the search below.
  const std::vector<Entry> entries =
      handle == nullptr ? StandardEntries() : FindLocked(menus, handle)->entries;
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
    return (entry.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0 && entry.id == id;
  });
}

}  // namespace

namespace lq {

// Gives one line per entry, with "-" for a separator: the standard entries from SC_MAXIMIZE on
// read "Ma&ximize", "-", "&Close\tAlt+F4". A window without a copy of its own gives an empty
// string, not the standard text.
std::u16string SystemMenuText(HWND window) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  const HMENU handle = MenuOfLocked(menus, window);
  if (handle == nullptr) return {};
  std::u16string text;
  for (const Entry& entry : FindLocked(menus, handle)->entries) {
    if (!text.empty()) text += u'\n';
    text += (entry.flags & MF_SEPARATOR) != 0 ? u"-" : entry.text;
  }
  return text;
}

// Handles already given out for this window become unknown to the menu calls. Does nothing when
// the window has no copy.
void ForgetSystemMenu(HWND window) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  if (const HMENU handle = MenuOfLocked(menus, window)) menus.menus.erase(handle);
}

}  // namespace lq

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The style is read before the lock is taken, so no window call runs under the menu mutex.
  const bool hasMenu = (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_SYSMENU) != 0;
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  HMENU handle = MenuOfLocked(menus, window);
  if (revert) {
    // Reverting just drops the copy: Offers falls back to the standard entries, and the next call
    // without revert builds a fresh menu under a new handle.
    if (handle != nullptr) menus.menus.erase(handle);
    return nullptr;
  }
  if (!hasMenu) return nullptr;
  if (handle == nullptr) {
    handle = reinterpret_cast<HMENU>(menus.next);
    menus.next += 2;
    menus.menus[handle] = {window, StandardEntries()};
  }
  return handle;
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR id, LPCWSTR text) {
  // MF_STRING is 0 and passes. Other kinds, such as MF_POPUP, are refused because an entry has
  // nowhere to keep a submenu or bitmap.
  if ((flags & ~(MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  const bool separator = (flags & MF_SEPARATOR) != 0;
  menu->entries.push_back(
      {flags, separator ? 0 : static_cast<UINT>(id), separator || text == nullptr ? u"" : text});
  return TRUE;
}

// Does the same as RemoveMenu: no entry can own a submenu, so there is nothing further to destroy.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags);
}

// Returns the earlier grey and disabled bits, or -1 when the menu or entry is unknown. Enabling a
// greyed entry therefore returns MF_GRAYED, and enabling it again returns 0.
BOOL EnableMenuItem(HMENU handle, UINT id, UINT enable) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr) return -1;
  const auto it = Locate(*menu, id, enable & MF_BYPOSITION);
  if (it == menu->entries.end()) return -1;
  const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both state bits are replaced together, so passing neither enables the entry; its other flags
  // stay.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

int GetMenuItemCount(HMENU handle) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  const Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(menu->entries.size());
}

// A separator gives 0, while a bad handle or position gives 0xFFFFFFFF.
UINT GetMenuItemID(HMENU handle, int position) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  const Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr || position < 0 || position >= static_cast<int>(menu->entries.size())) {
    return static_cast<UINT>(-1);
  }
  return menu->entries[static_cast<std::size_t>(position)].id;
}

int GetMenuStringW(HMENU handle, UINT id, LPWSTR buffer, int capacity, UINT flags) {
  Menus& menus = TheMenus();
  std::lock_guard lock(menus.mutex);
  Menu* menu = FindLocked(menus, handle);
  if (menu == nullptr) return 0;
  const auto it = Locate(*menu, id, flags);
  if (it == menu->entries.end()) return 0;
  // Without a usable buffer the full length is returned, so a caller can size one first.
  if (buffer == nullptr || capacity <= 0) return static_cast<int>(it->text.size());
  // One unit is kept for the terminator: "&Restore" with a capacity of 5 is cut to "&Res" and the
  // result is 4.
  const std::size_t n = std::min(it->text.size(), static_cast<std::size_t>(capacity - 1));
  std::copy_n(it->text.begin(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}

// Draws nothing; the result only tells whether the window exists.
BOOL DrawMenuBar(HWND window) {
  return IsWindow(window) ? TRUE : FALSE;
}

BOOL LqChooseSystemMenuItem(HWND window, UINT id) {
  if (!Offers(window, id) || !IsWindowEnabled(window)) return FALSE;
  // Offers has released the menu lock by now, so a WM_SYSCOMMAND handler may call the menu
  // functions without deadlock.
  return lq::DeliverInput(window, WM_SYSCOMMAND, id, 0) ? TRUE : FALSE;
}

BOOL LqCloseWindow(HWND window) {
  return LqChooseSystemMenuItem(window, static_cast<UINT>(SC_CLOSE));
}

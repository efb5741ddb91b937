// Handle numbers count up in steps of four from 0x100, as on the target, so they never
// meet 0, INVALID_HANDLE_VALUE or the predefined registry roots.
#include "handle_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace lq {
namespace {

struct Entry {
  HandleKind kind;
  std::shared_ptr<HandleObject> object;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Entry> entries;
  std::uintptr_t next = 0x100;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: handles may be closed at exit
  return *table;
}

std::uintptr_t KeyOf(HANDLE handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace

HANDLE InsertHandle(HandleKind kind, std::shared_ptr<HandleObject> object) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  std::uintptr_t value = table.next;
  while (table.entries.count(value) != 0 || value == 0 || value >= 0x80000000u) {
    value = value >= 0x80000000u ? 0x100 : value + 4;
  }
  table.next = value + 4;
  table.entries.emplace(value, Entry{kind, std::move(object)});
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> FindHandle(HANDLE handle, HandleKind kind) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto it = table.entries.find(KeyOf(handle));
  if (it == table.entries.end() || it->second.kind != kind) return nullptr;
  return it->second.object;
}

std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle, HandleKind kind) {
  Table& table = TheTable();
  std::shared_ptr<HandleObject> object;
  {
    std::lock_guard lock(table.mutex);
    const auto it = table.entries.find(KeyOf(handle));
    if (it == table.entries.end() || it->second.kind != kind) return nullptr;
    object = std::move(it->second.object);
    table.entries.erase(it);
  }
  return object;  // destroyed by the caller, outside the table's lock
}

bool KindOfHandle(HANDLE handle, HandleKind& kind) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto it = table.entries.find(KeyOf(handle));
  if (it == table.entries.end()) return false;
  kind = it->second.kind;
  return true;
}

}  // namespace lq

// The process-wide table behind every HANDLE the layer gives out. A handle is a small
// number that names a kind and an object; the object is shared so that a call in
// progress keeps it alive while another thread closes the handle.
#pragma once

#include <memory>

#include "platform/types.h"

namespace lq {

enum class HandleKind {
  File,
  Heap,
  GlobalMemory,
  Printer,
  RegistryKey,
  Volume,
  Event,
  Mutex,
  Thread,
  FindFile,
  Process,
  Token,
  Snapshot,
};

struct HandleObject {
  virtual ~HandleObject() = default;
};

// Never 0 and never INVALID_HANDLE_VALUE.
HANDLE InsertHandle(HandleKind kind, std::shared_ptr<HandleObject> object);
// Null when the handle is unknown or of another kind.
std::shared_ptr<HandleObject> FindHandle(HANDLE handle, HandleKind kind);
// Takes the handle out of the table; null when it is unknown or of another kind.
std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle, HandleKind kind);
// The kind of a handle, false when unknown.
bool KindOfHandle(HANDLE handle, HandleKind& kind);

template <typename T>
std::shared_ptr<T> Find(HANDLE handle, HandleKind kind) {
  return std::static_pointer_cast<T>(FindHandle(handle, kind));
}

}  // namespace lq

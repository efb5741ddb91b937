// CloseHandle closes the kinds of object the target closes with it. Heaps, global
// memory, printers, registry keys and find handles have their own calls and are refused
// here.
#include "handle_table.h"
#include "platform/error.h"
#include "platform/file.h"

namespace {

bool ClosesWithCloseHandle(lq::HandleKind kind) {
  switch (kind) {
    case lq::HandleKind::File:
    case lq::HandleKind::Volume:
    case lq::HandleKind::Event:
    case lq::HandleKind::Mutex:
    case lq::HandleKind::Thread:
    case lq::HandleKind::Process:
    case lq::HandleKind::Token:
    case lq::HandleKind::Snapshot:
      return true;
    default:
      return false;
  }
}

}  // namespace

BOOL CloseHandle(HANDLE object) {
  lq::HandleKind kind{};
  if (!lq::KindOfHandle(object, kind) || !ClosesWithCloseHandle(kind) ||
      !lq::RemoveHandle(object, kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

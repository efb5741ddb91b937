// CloseHandle closes the kinds of object the target closes with it. Heaps, global
// memory, printers and registry keys have their own calls and are refused here.
#include "handle_table.h"
#include "platform/error.h"
#include "platform/file.h"

BOOL CloseHandle(HANDLE object) {
  lq::HandleKind kind{};
  if (!lq::KindOfHandle(object, kind) || kind != lq::HandleKind::File ||
      !lq::RemoveHandle(object, kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

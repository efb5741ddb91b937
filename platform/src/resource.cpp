// Strings and dialogs of a module's resource table, found by binary search on the sorted ids.
#include "platform/resource.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"

// The module handle is read as a pointer to an LqModuleResources table. The capacity counts the
// terminator, so a longer text is cut: "Hello" with capacity 4 stores "Hel" and returns 3.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Emptied before the lookup, so the failures below leave the caller with a terminated empty
  // string.
  buffer[0] = 0;
  const auto* resources = reinterpret_cast<const LqModuleResources*>(module);
  if (resources == nullptr || resources->strings == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const LqStringResource* first = resources->strings;
  const LqStringResource* last = first + resources->stringCount;
  // The search relies on ids in ascending order. It yields the first entry whose id is not below
  // the wanted one, so a missing id can land on a higher neighbour or on last; hence the equality
  // check that follows.
  const LqStringResource* found = std::lower_bound(
      first, last, id,
      [](const LqStringResource& entry, UINT wanted) { return entry.id < wanted; });
  if (found == last || found->id != id || found->text == nullptr || found->text[0] == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const SIZE_T length =
      std::min<SIZE_T>(LqWideLength(found->text), static_cast<SIZE_T>(capacity) - 1);
  std::copy_n(found->text, length, buffer);
  buffer[length] = 0;
  return static_cast<int>(length);
}

const LqDialogTemplate* LqFindDialogTemplate(HINSTANCE module, LPCWSTR name) {
  const auto* resources = reinterpret_cast<const LqModuleResources*>(module);
  if (resources == nullptr || resources->dialogs == nullptr || resources->dialogCount == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  // Dialogs are looked up by integer id alone; a real string pointer is reported as a name that
  // was not found.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  const LqDialogResource* first = resources->dialogs;
  const LqDialogResource* last = first + resources->dialogCount;
  const LqDialogResource* found = std::lower_bound(
      first, last, id,
      [](const LqDialogResource& entry, UINT wanted) { return entry.id < wanted; });
  if (found == last || found->id != id || found->dialog == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return found->dialog;
}

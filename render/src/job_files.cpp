/*
 * Creates the three job files of a page in the system directory and later closes and deletes them.
 * Names and handles live in OemPdev, and the slots only point at them, so both entry points work
 * on the same state. Creation is all or nothing: a failure removes the files made so far and frees
 * the page's lists.
 */
#include "render/job_files.h"

#include <array>

#include "platform/file.h"
#include "platform/sysinfo.h"
#include "render/page_lists.h"
#include "settings/bounded_text.h"

namespace {

constexpr UINT kSystemDirectoryChars = 4096;

struct JobFileSlot {
  WCHAR* name;
  HANDLE* handle;
  const WCHAR* suffix;
};

// In creation order.
std::array<JobFileSlot, 3> SlotsOf(OemPdev* pdev) {
  return {{{pdev->DataFileName, &pdev->DataFile, kDataFileName},
           {pdev->BorderHeaderFileName, &pdev->BorderHeaderFile, kBorderHeaderFileName},
           {pdev->BorderFileName, &pdev->BorderFile, kBorderFileName}}};
}

// A handle can be null after Close or INVALID_HANDLE_VALUE from a failed creation; neither may be
// closed.
bool IsOpen(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void Close(HANDLE& handle) {
  if (IsOpen(handle)) CloseHandle(handle);
  // Cleared so that a second call does nothing.
  handle = nullptr;
}

void CloseAndDelete(const JobFileSlot& slot) {
  // The handle goes first: the files are opened without delete sharing, so an open one could not
  // be deleted.
  Close(*slot.handle);
  if (slot.name[0] != u'\0') DeleteFileW(slot.name);
}

bool BuildName(WCHAR* name, const WCHAR* directory, const WCHAR* suffix) {
  return CopyTextW(name, kJobFileNameChars, directory) == S_OK &&
         AppendTextW(name, kJobFileNameChars, suffix) == S_OK;
}

bool CreateOne(const JobFileSlot& slot, const WCHAR* directory) {
  if (!BuildName(slot.name, directory, slot.suffix)) {
    // An empty name keeps CloseAndDelete from deleting a path that was only partly built.
    slot.name[0] = u'\0';
    return false;
  }
  HANDLE file =
      CreateFileW(slot.name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  *slot.handle = file;
  return true;
}

}  // namespace

bool CreateJobFiles(OemPdev* pdev) {
  const std::array<JobFileSlot, 3> slots = SlotsOf(pdev);
  // A later page of the document recreates the files: the previous page's handles go first.
  for (const JobFileSlot& slot : slots) Close(*slot.handle);

  WCHAR directory[kSystemDirectoryChars] = {};
  const UINT length = GetSystemDirectoryW(directory, kSystemDirectoryChars);
  // The call returns 0 on failure and the needed size when the buffer is too small.
  bool ok = length != 0 && length < kSystemDirectoryChars;
  std::size_t created = 0;
  while (ok && created < slots.size()) {
    ok = CreateOne(slots[created], directory);
    if (ok) ++created;
  }
  if (ok) return true;

  // If the third file fails, only slots 0 and 1 are undone.
  for (std::size_t i = 0; i < created; ++i) CloseAndDelete(slots[i]);
  FreePageLists(pdev);
  if (pdev->RasterActive != 0) FreeRowTable(pdev);
  return false;
}

void CloseAndDeleteJobFiles(OemPdev* pdev) {
  const std::array<JobFileSlot, 3> slots = SlotsOf(pdev);
  CloseAndDelete(slots[2]);
  CloseAndDelete(slots[1]);
  CloseAndDelete(slots[0]);
}

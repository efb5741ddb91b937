// The spooler's printers, opened by name and described at level 4.
#include "platform/spooler.h"

#include <cstring>
#include <string>

#include "handle_table.h"
#include "platform/error.h"
#include "platform/text.h"
#include "printer_folder.h"

namespace {

// What a printer handle refers to: the name that GetPrinterW later reports.
struct OpenPrinter final : lq::HandleObject {
  std::u16string name;
};

// The strings follow the structure, starting on a pointer boundary.
constexpr SIZE_T kStringsOffset =
    (sizeof(PRINTER_INFO_4W) + alignof(void*) - 1) / alignof(void*) * alignof(void*);

}  // namespace

// The output handle is cleared before the lookup, so a failed open leaves null there.
// FindPrinterFolder's folder result is not kept.
BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW*) {
  if (printer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = nullptr;
  std::string folder;
  auto open = std::make_shared<OpenPrinter>();
  if (printerName == nullptr ||
      !lq::FindPrinterFolder(std::u16string_view(printerName, LqWideLength(printerName)), folder,
                             open->name)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  *printer = lq::InsertHandle(lq::HandleKind::Printer, std::move(open));
  return TRUE;
}

// The handle must be of the Printer kind. A GetPrinterW call already under way holds its own
// reference to the object, so closing does not pull the name away from it.
BOOL ClosePrinter(HANDLE printer) {
  if (!lq::RemoveHandle(printer, lq::HandleKind::Printer)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Callers may ask twice: a null or short buffer fails with ERROR_INSUFFICIENT_BUFFER but still
// stores the size to allocate in needed.
BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferSize, LPDWORD needed) {
  auto open = lq::Find<OpenPrinter>(printer, lq::HandleKind::Printer);
  if (!open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (level != 4) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  if (needed == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The terminator is counted. With a strings offset of 24, the name "PDF" takes 8 bytes and the
  // size is 32.
  const SIZE_T nameBytes = (open->name.size() + 1) * sizeof(WCHAR);
  const auto size = static_cast<DWORD>(kStringsOffset + nameBytes);
  *needed = size;
  if (buffer == nullptr || bufferSize < size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Copied in, not cast over: the caller's buffer promises no alignment.
  PRINTER_INFO_4W info{};
  // Points into the caller's own buffer, so the name lives only as long as that buffer, and bytes
  // copied elsewhere still refer to the first place.
  info.pPrinterName = reinterpret_cast<LPWSTR>(buffer + kStringsOffset);
  info.pServerName = nullptr;
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  std::memcpy(buffer, &info, sizeof info);
  std::memset(buffer + sizeof info, 0, kStringsOffset - sizeof info);
  std::memcpy(buffer + kStringsOffset, open->name.c_str(), nameBytes);
  return TRUE;
}

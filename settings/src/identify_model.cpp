/*
 * Asks the spooler for the printer's name and turns it into a model index. An empty result means
 * the buffer could not be allocated or locked; if the second query fails or the name is null, the
 * index is 0.
 */
#include "settings/identify_model.h"

#include <cstring>

#include "platform/heap.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "settings/model_table.h"

std::optional<std::int32_t> IdentifyModel(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 4, nullptr, 0, &needed);

  HGLOBAL memory = GlobalAlloc(GHND, needed);
  if (memory == nullptr) return std::nullopt;
  auto* info = static_cast<BYTE*>(GlobalLock(memory));
  if (info == nullptr) {
    GlobalFree(memory);
    return std::nullopt;
  }

  std::int32_t model = 0;
  if (needed >= sizeof(PRINTER_INFO_4W) && GetPrinterW(printer, 4, info, needed, &needed)) {
    PRINTER_INFO_4W level4;
    std::memcpy(&level4, info, sizeof level4);
    // The name points into the locked block, so the lookup must be done before GlobalUnlock.
    if (level4.pPrinterName != nullptr) {
      model = ModelIndexFromName({level4.pPrinterName, LqWideLength(level4.pPrinterName)});
    }
  }

  GlobalUnlock(memory);
  GlobalFree(memory);
  return model;
}

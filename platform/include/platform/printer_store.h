// The spooler stand-in's store of printers: printers/<name>/devmode holds the public
// DEVMODE defaults as "Field=value" lines, printers/<name>/private the plug-in's private
// part as raw bytes (absent until one is stored). Used by the stand-ins and tools, which
// play the driver core's part; the plug-ins themselves see only spooler.h.
// devmode fields: PaperWidth, PaperLength, PrintQuality (also the y resolution), Color,
// Orientation, each at most once; any other line makes the file unreadable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/types.h"

struct LqPrinterDefaults {
  std::u16string name;  // as stored
  DEVMODEW devmode;     // public part, dmDriverExtra 0
  std::optional<std::vector<BYTE>> privatePart;
};

LQ_PLATFORM_API std::vector<std::u16string> LqListPrinters();
// Fails with ERROR_INVALID_PRINTER_NAME for an unknown printer, ERROR_INVALID_DATA for a
// devmode file that cannot be read.
LQ_PLATFORM_API bool LqLoadPrinter(std::u16string_view name, LqPrinterDefaults& printer);
// Replaces the private part atomically.
LQ_PLATFORM_API bool LqStorePrivatePart(std::u16string_view name, const std::vector<BYTE>& bytes);

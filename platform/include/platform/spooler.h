// The print spooler as the plug-ins meet it: printers of the prefix's printers/ folder,
// opened by name (case-insensitively, as the spooler does) and asked for level-4 information.
// Supported: OpenPrinterW (defaults ignored; unknown names fail with
// ERROR_INVALID_PRINTER_NAME), GetPrinterW level 4 only (else ERROR_INVALID_LEVEL),
// ClosePrinter.
#pragma once

#include "platform/types.h"

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

struct PRINTER_DEFAULTSW;

LQ_PLATFORM_API BOOL OpenPrinterW(LPWSTR printerName, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
LQ_PLATFORM_API BOOL ClosePrinter(HANDLE printer);
// Level 4 only. The strings are placed in the buffer behind the structure; with a buffer
// too small (or none) it fails with ERROR_INSUFFICIENT_BUFFER and sets *needed.
LQ_PLATFORM_API BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferSize,
                                 LPDWORD needed);

// The answers both plug-ins give the driver core about their private DEVMODE part: its
// size, its defaults, the conversion of a stored record and the merge of a handed-in one.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/unidrv.h"

// Writes a complete record of defaults into a buffer of at least 1532 bytes; returns 1532,
// or 0 with last error ERROR_NOT_ENOUGH_MEMORY when the model cannot be identified for lack
// of memory (the record is then incomplete).
// Only the characters and terminators of the texts are written; the reserved bytes and the
// places behind the terminators keep what the buffer held.
DWORD FillDefaultSettings(HANDLE printer, BYTE* recordOut, const DEVMODEW* publicDevMode);

// Completes recordOut from recordIn: defaults when the signatures differ, otherwise the
// defaults overlaid with the first min(1532, recordIn's Size) bytes of recordIn. Returns the
// size taken over (at most 1532), or 0 without writing when an argument is missing, or 0
// as FillDefaultSettings fails.
DWORD ConvertSettings(BYTE* recordOut, HANDLE printer, const BYTE* recordIn,
                      const DEVMODEW* publicDevMode);

// The driver core's DevMode call (OEMDM_SIZE, OEMDM_DEFAULT, OEMDM_CONVERT, OEMDM_MERGE).
// Other modes or no parameter block: E_FAIL with last error 87. A record out with a buffer
// smaller than 1532 bytes: E_FAIL with last error 122 and nothing written. Defaults that
// cannot be built for lack of memory: E_OUTOFMEMORY with last error 8.
HRESULT DevMode(DWORD mode, POEMDMPARAM param);

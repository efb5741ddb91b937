// The print system's common property sheet interface as a printer driver's plug-in meets
// it: the sheet information handed to the plug-in's sheet functions with the reason of the
// call, the sheet's function through which pages are added, the result block of a
// set-result call, and the driver core's option items with their hide flag.
// Supported: reasons PROPSHEETUI_REASON_INIT, _GET_INFO_HEADER, _DESTROY, _SET_RESULT and
// _GET_ICON; sheet function CPSFUNC_ADD_PROPSHEETPAGEW (lParam1: the page description,
// answer: a non-zero page handle, 0 when refused); option items' Flags and DMPubID.
#pragma once

#include "platform/property_page.h"
#include "platform/types.h"

inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;

inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;
inline constexpr WORD PROPSHEETUI_REASON_GET_ICON = 4;

inline constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;  // PROPSHEETUI_INFO_VERSION
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;  // the driver core's page parameter block
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;

// The lParam of a PROPSHEETUI_REASON_SET_RESULT call.
struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
using PSETRESULT_INFO = SETRESULT_INFO*;

// Option items of the driver core's own document settings. DMPubID names the public
// DEVMODE field an item edits (DMPUB_NONE: the core's printer features).
inline constexpr DWORD OPTIF_HIDE = 0x00000002;

inline constexpr BYTE DMPUB_NONE = 0;
inline constexpr BYTE DMPUB_ORIENTATION = 1;
inline constexpr BYTE DMPUB_SCALE = 2;
inline constexpr BYTE DMPUB_COPIES_COLLATE = 3;
inline constexpr BYTE DMPUB_DEFSOURCE = 4;
inline constexpr BYTE DMPUB_PRINTQUALITY = 5;
inline constexpr BYTE DMPUB_COLOR = 6;
inline constexpr BYTE DMPUB_DUPLEX = 7;
inline constexpr BYTE DMPUB_TTOPTION = 8;
inline constexpr BYTE DMPUB_FORMNAME = 9;
inline constexpr BYTE DMPUB_ICMMETHOD = 10;
inline constexpr BYTE DMPUB_ICMINTENT = 11;
inline constexpr BYTE DMPUB_MEDIATYPE = 12;
inline constexpr BYTE DMPUB_DITHERTYPE = 13;
inline constexpr BYTE DMPUB_OUTPUTBIN = 14;
inline constexpr BYTE DMPUB_QUALITY = 15;
inline constexpr BYTE DMPUB_NUP = 16;
inline constexpr BYTE DMPUB_PAGEORDER = 17;

struct OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  LONG_PTR Sel;
  PVOID pExtChkBox;
  PVOID pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  PVOID pOIExt;
  ULONG_PTR dwReserved[3];
};
using POPTITEM = OPTITEM*;

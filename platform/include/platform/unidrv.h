// What the printer driver core hands its plug-ins: the DevMode parameter block and the
// header of a plug-in's private DEVMODE part. The plug-in interfaces join this header as
// the plug-ins are built.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

// GetInfo modes, the same for both plug-ins.
inline constexpr DWORD OEMGI_GETSIGNATURE = 1;
inline constexpr DWORD OEMGI_GETINTERFACEVERSION = 2;
inline constexpr DWORD OEMGI_GETVERSION = 3;
inline constexpr DWORD OEMGI_GETPUBLISHERINFO = 4;

inline constexpr DWORD OEMDM_SIZE = 1;
inline constexpr DWORD OEMDM_DEFAULT = 2;
inline constexpr DWORD OEMDM_CONVERT = 3;
inline constexpr DWORD OEMDM_MERGE = 4;

// First 12 bytes of every private part: size, signature, version (little-endian).
struct OEM_DMEXTRAHEADER {
  DWORD dwSize;
  DWORD dwSignature;
  DWORD dwVersion;
};

struct OEMDMPARAM {
  DWORD cbSize;
  PVOID pdriverobj;
  HANDLE hPrinter;
  HANDLE hModule;
  PDEVMODEW pPublicDMIn;
  PDEVMODEW pPublicDMOut;
  PVOID pOEMDMIn;   // private part in (bytes, no alignment promised)
  PVOID pOEMDMOut;  // private part out
  DWORD cbBufSize;  // bytes at pOEMDMOut; the size query answers through it
};
using POEMDMPARAM = OEMDMPARAM*;

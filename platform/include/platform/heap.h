// Private heaps and movable global memory.
// Supported: HeapCreate (flags and sizes accepted, no maximum enforced), HeapAlloc and
// HeapReAlloc with HEAP_ZERO_MEMORY (growth is zero-filled), HeapFree, HeapSize,
// HeapDestroy (frees every block still held). GlobalAlloc with GMEM_MOVEABLE and
// GMEM_ZEROINIT (GHND), GlobalLock with a lock count, GlobalUnlock, GlobalFree.
// Allocation failures can be injected (see fault.h, LqFault::Allocation).
// Blocks are 16-byte aligned. A failed allocation sets ERROR_NOT_ENOUGH_MEMORY; a block
// that is not the heap's fails with ERROR_INVALID_PARAMETER. GlobalUnlock returns TRUE
// while still locked, FALSE with last error 0 once unlocked, ERROR_NOT_LOCKED if it was
// not locked. GlobalFree returns NULL on success and the handle on failure.
#pragma once

#include "platform/types.h"

inline constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
inline constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
inline constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

LQ_PLATFORM_API HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
LQ_PLATFORM_API BOOL HeapDestroy(HANDLE heap);
LQ_PLATFORM_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
LQ_PLATFORM_API LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
LQ_PLATFORM_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
LQ_PLATFORM_API SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

LQ_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LQ_PLATFORM_API LPVOID GlobalLock(HGLOBAL memory);
LQ_PLATFORM_API BOOL GlobalUnlock(HGLOBAL memory);
LQ_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL memory);
LQ_PLATFORM_API SIZE_T GlobalSize(HGLOBAL memory);

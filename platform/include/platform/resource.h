// Resources of a module. Each deliverable carries its own table, generated at build
// time from resources/; its HINSTANCE points at that table, so no module needs a
// constructor to register it.
// Supported: LoadStringW into a caller's buffer (a capacity of 0 or a null buffer fails
// with ERROR_INVALID_PARAMETER; an empty text counts as missing).
#pragma once

#include "platform/types.h"

struct LqStringResource {
  UINT id;
  const WCHAR* text;
};

struct LqModuleResources {
  const LqStringResource* strings;  // sorted by id
  SIZE_T stringCount;
};

inline HINSTANCE LqModuleHandle(const LqModuleResources& resources) {
  return reinterpret_cast<HINSTANCE>(const_cast<LqModuleResources*>(&resources));
}

// Copies at most capacity - 1 characters and terminates; returns the characters copied,
// 0 with ERROR_RESOURCE_NAME_NOT_FOUND when the module has no text of that id.
LQ_PLATFORM_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity);

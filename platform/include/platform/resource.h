// Resources of a module. Each deliverable carries its own table, generated at build
// time from resources/; its HINSTANCE points at that table, so no module needs a
// constructor to register it.
// Supported: LoadStringW into a caller's buffer (a capacity of 0 or a null buffer fails
// with ERROR_INVALID_PARAMETER; an empty text counts as missing); dialog templates named
// by MAKEINTRESOURCEW ids (LqFindDialogTemplate, used by CreateDialogParamW of dialog.h).
// Resources named by strings do not exist here.
#pragma once

#include "platform/types.h"

struct LqStringResource {
  UINT id;
  const WCHAR* text;
};

struct LqDialogTemplate;  // platform/dialog.h

struct LqDialogResource {
  UINT id;
  const LqDialogTemplate* dialog;
};

struct LqModuleResources {
  const LqStringResource* strings;  // sorted by id
  SIZE_T stringCount;
  const LqDialogResource* dialogs = nullptr;  // sorted by id
  SIZE_T dialogCount = 0;
};

// A resource id in place of a resource name; only the low 16 bits count.
inline LPCWSTR MAKEINTRESOURCEW(UINT_PTR id) {
  return reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) {
  return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0;
}

inline HINSTANCE LqModuleHandle(const LqModuleResources& resources) {
  return reinterpret_cast<HINSTANCE>(const_cast<LqModuleResources*>(&resources));
}

// Copies at most capacity - 1 characters and terminates; returns the characters copied,
// 0 with ERROR_RESOURCE_NAME_NOT_FOUND when the module has no text of that id.
LQ_PLATFORM_API int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity);

// The module's dialog template of that id, or null: ERROR_RESOURCE_TYPE_NOT_FOUND when the
// module has no dialogs at all, ERROR_RESOURCE_NAME_NOT_FOUND when none has that id or
// the name is a string.
LQ_PLATFORM_API const LqDialogTemplate* LqFindDialogTemplate(HINSTANCE module, LPCWSTR name);

// The process's environment variables, as the program's starter left them.
// Supported: GetEnvironmentVariableW. Values are the host environment's, read as UTF-8.
#pragma once

#include "platform/types.h"

// Copies the value and its terminating zero into the buffer and returns its length without
// the zero; when the buffer is too small, returns the size it needs (with the zero) and
// copies nothing; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
LQ_PLATFORM_API DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

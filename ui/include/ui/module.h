// The module's own state: the handle its resources are loaded from and the server lock
// count that DllCanUnloadNow answers by.
#pragma once

#include "platform/com_object.h"
#include "platform/types.h"

// Dialogs, texts, bitmaps and icons all come from here.
HINSTANCE PluginModule();

extern LqServerLock ModuleLock;

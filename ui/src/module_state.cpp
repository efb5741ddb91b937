// The module's state. Everything here is constant-initialised: the module has no
// constructors to run when it is loaded.
#include "lqusbui_strings.h"
#include "platform/sync.h"
#include "settings/texts.h"
#include "ui/module.h"

namespace {

LONG lockCount = 0;

}  // namespace

HINSTANCE PluginModule() {
  return LqModuleHandle(kLqusbuiResources);
}

HINSTANCE TextModule() {
  return PluginModule();
}

void ChangeModuleLock(bool lock) {
  if (lock) {
    InterlockedIncrement(&lockCount);
  } else {
    InterlockedDecrement(&lockCount);
  }
}

LONG ModuleLockCount() {
  return InterlockedCompareExchange(&lockCount, 0, 0);
}

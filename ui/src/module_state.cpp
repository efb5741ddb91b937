// The module's state. Everything here is constant-initialised: the module has no
// constructors to run when it is loaded.
#include "lqusbui_strings.h"
#include "settings/texts.h"
#include "ui/module.h"

LqServerLock ModuleLock;

HINSTANCE PluginModule() {
  return LqModuleHandle(kLqusbuiResources);
}

HINSTANCE TextModule() {
  return PluginModule();
}

// The module's two exports and its state. Everything here is constant-initialised: the
// module has no constructors to run when it is loaded.
#include "lqusbuni_strings.h"
#include "render/plugin/render_plugin.h"
#include "settings/texts.h"

LqServerLock ModuleLock;

HINSTANCE TextModule() {
  return LqModuleHandle(kLqusbuniResources);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId,
                                                                            REFIID iid,
                                                                            void** object) {
  return LqGetClassObject<RenderPluginFactory>(classId, CLSID_OEMRENDER, iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return ModuleLock.CanUnloadNow();
}

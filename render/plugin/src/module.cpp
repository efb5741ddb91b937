// The module's two exports and its state. Everything here is constant-initialised: the
// module has no constructors to run when it is loaded.
#include "lqusbuni_strings.h"
#include "platform/sync.h"
#include "render/plugin/render_plugin.h"
#include "settings/texts.h"

namespace {

LONG lockCount = 0;

}  // namespace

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

HINSTANCE TextModule() {
  return LqModuleHandle(kLqusbuniResources);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId,
                                                                            REFIID iid,
                                                                            void** object) {
  return LqGetClassObject<RenderPluginFactory>(classId, CLSID_OEMRENDER, iid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return ModuleLockCount() != 0 ? S_FALSE : S_OK;
}

// The module's two exports.
#include "ui/module.h"

#include "platform/oem_ui.h"
#include "ui/ui_plugin.h"

// COM looks this export up by name to obtain the factory of the plug-in's class.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID classId,
                                                                            REFIID iid,
                                                                            void** object) {
  return LqGetClassObject<UiPluginFactory>(classId, CLSID_OEMUI, iid, object);
}

// COM asks this before it unloads the library; ModuleLock gives the answer.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return ModuleLock.CanUnloadNow();
}

/*
 * Opens a shared library, has its class factory make one object and keeps both until destruction.
 * Loading stops at the first step that fails and puts a sentence in the error; a library opened by
 * then stays in its member, and the destructor deals with it.
 */
#include "plugin_module.h"

#include <dlfcn.h>

LoadedPluginModule::~LoadedPluginModule() {
  // The object goes first: its Release code lives in the library, and a live object can make
  // DllCanUnloadNow refuse.
  if (object_ != nullptr) object_->Release();
  if (module_ != nullptr) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(module_, "DllCanUnloadNow"));
    if (canUnload == nullptr || canUnload() == S_OK) dlclose(module_);
  }
}

bool LoadedPluginModule::Load(const std::string& path, REFCLSID classId, REFIID iid,
                              const std::string& what, std::string& error) {
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    error = what + " cannot be loaded: " + std::string(dlerror());
    return false;
  }
  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(module_, "DllGetClassObject"));
  if (getClassObject == nullptr) {
    error = what + " " + path + " exports no DllGetClassObject";
    return false;
  }
  Dl_info info{};
  // The load base of the library that holds the entry point serves as its instance handle; it
  // stays null if the lookup fails.
  if (dladdr(reinterpret_cast<void*>(getClassObject), &info) != 0) {
    instance_ = static_cast<HINSTANCE>(info.dli_fbase);
  }
  void* made = nullptr;
  if (FAILED(getClassObject(classId, IID_IClassFactory, &made)) || made == nullptr) {
    error = what + " offers no class factory";
    return false;
  }
  auto* factory = static_cast<IClassFactory*>(made);
  const HRESULT created = factory->CreateInstance(nullptr, iid, &made);
  factory->Release();
  if (FAILED(created) || made == nullptr) {
    error = what + " object cannot be created";
    return false;
  }
  object_ = static_cast<IUnknown*>(made);
  return true;
}

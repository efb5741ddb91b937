// A plug-in as the driver core loads it: the library by dlopen, its class object through
// DllGetClassObject and one object of the class and interface asked for. The library is
// unloaded at the end unless DllCanUnloadNow says it is still in use.
#pragma once

#include <string>

#include "platform/com.h"
#include "platform/types.h"

class LoadedPluginModule {
 public:
  LoadedPluginModule() = default;
  LoadedPluginModule(const LoadedPluginModule&) = delete;
  LoadedPluginModule& operator=(const LoadedPluginModule&) = delete;
  ~LoadedPluginModule();

  // `what` names the plug-in in the error sentence ("the settings plug-in").
  bool Load(const std::string& path, REFCLSID classId, REFIID iid, const std::string& what,
            std::string& error);

  // The object, with the interface asked for; released with the module.
  void* object() const { return object_; }
  // The loaded library's handle, as the core hands it to the plug-in (its resources).
  HINSTANCE instance() const { return instance_; }

 private:
  void* module_ = nullptr;
  HINSTANCE instance_ = nullptr;
  IUnknown* object_ = nullptr;
};

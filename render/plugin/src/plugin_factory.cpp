/*
 * Implements the class factory that makes RenderPlugin objects and hands them to COM callers. An
 * interlocked count deletes the factory when its last reference goes, and LockServer passes its
 * calls on to the module-wide lock.
 */
#include <new>

#include "platform/sync.h"
#include "render/plugin/render_plugin.h"

void ChangeModuleLock(bool lock);

HRESULT RenderPluginFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG RenderPluginFactory::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG RenderPluginFactory::Release() {
  const LONG count = InterlockedDecrement(&references_);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT RenderPluginFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* plugin = new (std::nothrow) RenderPlugin;
  if (plugin == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = plugin->QueryInterface(iid, object);
  // Drops the reference the plug-in was created with: after a successful query the caller holds
  // the only one, after a failed query this frees it.
  plugin->Release();
  return result;
}

HRESULT RenderPluginFactory::LockServer(BOOL lock) {
  ChangeModuleLock(lock != FALSE);
  return S_OK;
}

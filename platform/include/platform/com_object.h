// What the objects of every in-process server share: one interface handed out under its
// own id and IUnknown's, an atomic reference count that starts at 1 and ends the object at
// 0, the module's server lock count, the class factory that makes the module's one kind of
// object, and the answers of DllGetClassObject and DllCanUnloadNow. Header only: each module
// instantiates it for its own objects, and nothing of it runs before it is called.
#pragma once

#include <new>

#include "platform/com.h"
#include "platform/sync.h"

// The object's slots are the interface's; its destructor comes behind them, where no
// caller of the interface looks.
template <typename Interface, const IID& kInterfaceId>
class LqComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kInterfaceId)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG Release() override {
    const LONG count = InterlockedDecrement(&references_);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

 protected:
  LqComObject() = default;
  virtual ~LqComObject() = default;

 private:
  LONG references_ = 1;
};

// A module's server lock count, changed by LockServer. Constant-initialised, so a module
// holding one has no constructor to run when it is loaded.
class LqServerLock {
 public:
  constexpr LqServerLock() = default;

  void Change(bool lock) {
    if (lock) {
      InterlockedIncrement(&count_);
    } else {
      InterlockedDecrement(&count_);
    }
  }
  LONG Count() { return InterlockedCompareExchange(&count_, 0, 0); }
  // DllCanUnloadNow: S_FALSE while a lock is held.
  HRESULT CanUnloadNow() { return Count() != 0 ? S_FALSE : S_OK; }

 private:
  LONG count_ = 0;
};

// Makes Objects; LockServer changes the module's lock.
template <typename Object, LqServerLock& kLock>
class LqClassFactory final : public LqComObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* made = new (std::nothrow) Object;
    if (made == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
  }
  HRESULT LockServer(BOOL lock) override {
    kLock.Change(lock != FALSE);
    return S_OK;
  }

 private:
  ~LqClassFactory() override = default;
};

// DllGetClassObject of a module that serves one class: a factory asked for the interface.
template <typename Factory>
HRESULT LqGetClassObject(REFCLSID requested, REFCLSID served, REFIID iid, void** object) {
  if (!IsEqualCLSID(requested, served)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) Factory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(iid, object);
  factory->Release();
  return result;
}

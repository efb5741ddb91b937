// The plug-in loaded as the driver core loads it: through dlopen and its two exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/oem_uni.h"
#include "platform_testing/module_symbols.h"
#include "platform_testing/temp_prefix.h"

namespace {

// Opens the library and looks up its two exports for each test. plugin_ owns one reference, which
// TearDown releases before dlclose, because Release runs code inside the library. A test that
// releases the plug-in itself must set plugin_ to null.
class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(LQUSBUNI_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    getClassObject_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(module_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(module_, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
  }
  void TearDown() override {
    if (plugin_ != nullptr) plugin_->Release();
    if (module_ != nullptr) dlclose(module_);
  }
  // The returned factory carries one reference, which the caller must release.
  IClassFactory* Factory() {
    void* object = nullptr;
    EXPECT_EQ(getClassObject_(CLSID_OEMRENDER, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
  }
  // The factory can go at once, as the plug-in does not depend on it. plugin_ takes over the
  // plug-in's only reference, so a second call in the same test would lose the first object.
  IPrintOemUni* Plugin() {
    IClassFactory* factory = Factory();
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUni, &object), S_OK);
    factory->Release();
    plugin_ = static_cast<IPrintOemUni*>(object);
    return plugin_;
  }

  void* module_ = nullptr;
  DllGetClassObjectFn getClassObject_ = nullptr;
  DllCanUnloadNowFn canUnloadNow_ = nullptr;
  IPrintOemUni* plugin_ = nullptr;
};

// Comparing whole sets catches an extra export as well as a missing one.
TEST(PluginModule, ExportsOnlyItsEntryPointsAndRunsNoConstructors) {
  EXPECT_EQ(ExportedSymbols(LQUSBUNI_PATH),
            (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject"}));
  EXPECT_FALSE(HasLoadTimeInitialisers(LQUSBUNI_PATH));
}

TEST_F(LoadedPlugin, ClassObjectRefusals) {
  // Starts as a non-null value so that the null check below proves that a refused interface clears
  // the pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject_(IID_IPrintOemUni, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(getClassObject_(CLSID_OEMRENDER, IID_IPrintOemUni, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(getClassObject_(CLSID_OEMRENDER, IID_IUnknown, &object), S_OK);
  static_cast<IUnknown*>(object)->Release();

  IClassFactory* factory = Factory();
  // A non-null outer object is refused without being used, so the factory itself can serve as one.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IPrintOemUni, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  // S_OK although the factory is still alive: its references do not hold the module, whereas the
  // lock taken through LockServer does until it is undone.
  EXPECT_EQ(canUnloadNow_(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_OK);
  // Reaching zero shows that the refused calls left no reference behind on the factory.
  EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(LoadedPlugin, GetInfoCases) {
  IPrintOemUni* plugin = Plugin();
  struct Case {
    DWORD mode;
    DWORD size;
    HRESULT result;
    DWORD needed;
    DWORD error;  // kPrimed: left alone
    DWORD value;
  };
  // Zero in needed or value means that nothing was written there. With a size of 3 the signature
  // does not fit, yet needed still becomes 4 and the buffer stays 0.
  const Case cases[] = {
      {OEMGI_GETSIGNATURE, 4, S_OK, 4, kPrimed, 0x4C515044},
      {OEMGI_GETVERSION, 8, S_OK, 4, kPrimed, 0x00010000},
      {OEMGI_GETSIGNATURE, 3, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
      {OEMGI_GETPUBLISHERINFO, 8, E_FAIL, 8, kPrimed, 0},
      {OEMGI_GETINTERFACEVERSION, 4, E_FAIL, 0, ERROR_INVALID_PARAMETER, 0},
      {99, 4, E_FAIL, 0, ERROR_INVALID_PARAMETER, 0},
  };
  for (const Case& c : cases) {
    DWORD buffer[2] = {0, 0};
    DWORD needed = 0;
    // The last error is primed before each call, so a call that leaves it alone can be told from
    // one that sets it.
    SetLastError(kPrimed);
    EXPECT_EQ(plugin->GetInfo(c.mode, buffer, c.size, &needed), c.result) << c.mode;
    EXPECT_EQ(needed, c.needed) << c.mode;
    EXPECT_EQ(GetLastError(), c.error) << c.mode;
    EXPECT_EQ(buffer[0], c.value) << c.mode;
  }
  // Without a place for the size even a known mode is refused, before the mode is looked at.
  SetLastError(kPrimed);
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, nullptr, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LoadedPlugin, OnlyImageProcessingIsImplemented) {
  IPrintOemUni* plugin = Plugin();
  struct Case {
    const char* name;
    HRESULT result;
  };
  // The second and third names differ from the right one just in case and by a trailing blank,
  // since the comparison is exact. DriverDMS returns S_OK when called and is still not reported as
  // implemented.
  const Case cases[] = {{"ImageProcessing", S_OK},
                        {"imageprocessing", S_FALSE},
                        {"ImageProcessing ", S_FALSE},
                        {"FilterGraphics", S_FALSE},
                        {"DriverDMS", S_FALSE}};
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(plugin->GetImplementedMethod(name.data()), c.result) << c.name;
  }
}

// Plays the core's helper interface and counts the queries and references made on it. It starts
// with one reference for the test that owns it and does not delete itself at zero, so the counts
// can still be read after the plug-in has let go.
class CountingHelp final : public IPrintOemDriverUni {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    ++queries;
    if (!IsEqualIID(iid, IID_IPrintOemDriverUni)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvWriteSpoolBuf(PDEVOBJ, PVOID, DWORD, DWORD*) override { return E_NOTIMPL; }
  int queries = 0;
  ULONG references = 1;
};

TEST_F(LoadedPlugin, PublishedInterfaceIsKeptOnceAndReleased) {
  IPrintOemUni* plugin = Plugin();
  CountingHelp help;
  EXPECT_EQ(plugin->PublishDriverInterface(&help), S_OK);
  CountingHelp second;
  EXPECT_EQ(plugin->PublishDriverInterface(&second), S_OK);
  // The second object was not even queried: once an interface is held, another one is ignored and
  // the call still succeeds.
  EXPECT_EQ(help.queries, 1);
  EXPECT_EQ(second.queries, 0);
  // One reference is the test's own, the other the plug-in's.
  EXPECT_EQ(help.references, 2u);
  EXPECT_EQ(plugin->DisableDriver(), S_OK);
  EXPECT_EQ(help.references, 1u);
  // DisableDriver has cleared the plug-in's pointer, so the destructor that runs here leaves the
  // helper's count at 1.
  EXPECT_EQ(plugin->Release(), 0u);  // no second release of the interface
  // Keeps TearDown from releasing an object that is already gone.
  plugin_ = nullptr;
  EXPECT_EQ(help.references, 1u);
}

TEST_F(LoadedPlugin, RefusedQueryLeavesNoInterface) {
  IPrintOemUni* plugin = Plugin();
  // Refuses whatever interface is asked for. Its count can be a constant because the object lives
  // on the stack until the test ends.
  struct Unknown final : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } refusing;
  EXPECT_EQ(plugin->PublishDriverInterface(&refusing), E_FAIL);
  CountingHelp help;
  EXPECT_EQ(plugin->PublishDriverInterface(&help), S_OK);  // still free to take one
  EXPECT_EQ(help.queries, 1);
  // Must run while help still exists: TearDown releases the plug-in after help has gone out of
  // scope, and the destructor would then call Release on a dead object.
  plugin->DisableDriver();
}

TEST_F(LoadedPlugin, HookTableHoldsTheFourteenHooksInOrder) {
  IPrintOemUni* plugin = Plugin();
  DRVENABLEDATA data{};
  ASSERT_EQ(plugin->EnableDriver(0x20000, sizeof data, &data), S_OK);
  EXPECT_EQ(data.iDriverVersion, 0x20000u);
  // An assertion that stops the test, since the loop below would read past the end of a shorter
  // table.
  ASSERT_EQ(data.c, 14u);
  // The order counts as well as the numbers, so adding or moving a hook means changing this list
  // too.
  const ULONG expected[] = {19, 18, 20, 69, 23, 14, 16, 31, 33, 32, 35, 34, 58, 57};
  for (ULONG i = 0; i < 14; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, expected[i]) << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << i;
  }
}

TEST_F(LoadedPlugin, UnimplementedSlotsAndTrivialMethods) {
  // Null arguments will do for the calls that follow, because these methods return without looking
  // at them.
  IPrintOemUni* plugin = Plugin();
  EXPECT_EQ(plugin->CommandCallback(nullptr, 0, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->FilterGraphics(nullptr, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(plugin->Compression(nullptr, nullptr, nullptr, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->HalftonePattern(nullptr, nullptr, 0, 0, 0, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(plugin->MemoryUsage(nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->TTYGetInfo(nullptr, 0, nullptr, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->DownloadFontHeader(nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->DownloadCharGlyph(nullptr, nullptr, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->TTDownloadMethod(nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->OutputCharStr(nullptr, nullptr, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->SendFontCmd(nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->TextOutAsBitmap(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, 0),
            E_NOTIMPL);
  EXPECT_EQ(plugin->DriverDMS(nullptr, nullptr, 0, nullptr), S_OK);
  EXPECT_EQ(plugin->ResetPDEV(nullptr, nullptr), S_OK);
  void* object = nullptr;
  EXPECT_EQ(plugin->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(plugin->QueryInterface(IID_IUnknown, &object), S_OK);
  // The successful query added a reference to the one in plugin_, so one is left for TearDown.
  EXPECT_EQ(plugin->Release(), 1u);
}

TEST_F(LoadedPlugin, EnablePdevFailsCleanlyWithoutMemory) {
  IPrintOemUni* plugin = Plugin();
  DEVOBJ devobj{};
  // Starts as a non-null value to show that a failure stores null instead of leaving the argument
  // alone.
  PDEVOEM pdev = reinterpret_cast<PDEVOEM>(1);
  // Set after the plug-in has been made, so that the failure hits the page context's allocation in
  // EnablePDEV and not the plug-in's own.
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_EQ(
      plugin->EnablePDEV(&devobj, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, &pdev),
      E_FAIL);
  LqResetFaults();
  EXPECT_EQ(pdev, nullptr);
}

}  // namespace

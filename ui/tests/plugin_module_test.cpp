// The plug-in loaded as the driver core loads it: through dlopen and its two exports, its
// pages added to a sheet that records them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fault.h"
#include "platform/heap.h"
#include "platform/oem_ui.h"
#include "platform/oem_uni.h"
#include "platform/window.h"
#include "platform_testing/module_symbols.h"
#include "platform_testing/temp_prefix.h"
#include "settings/settings_record.h"

namespace {

// A sheet that keeps what is added to it and answers with a page handle of its choice.
struct RecordingSheet {
  // Copying a page copies its title pointer but not the text, so titles keeps the strings
  // separately, at the same index.
  std::vector<PROPSHEETPAGEW> pages;
  std::vector<std::u16string> titles;
  // Returned to the plug-in for each page offered. A positive value also records the page; 0
  // refuses it.
  LONG_PTR answer = 7;

  // Static, so that its address can serve as pfnComPropSheet. The sheet arrives as the handle that
  // SheetInfo stored in hComPropSheet.
  static LONG_PTR Function(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM) {
    auto* self = static_cast<RecordingSheet*>(sheet);
    // Any other function, or a null page, is answered with 0 and leaves no trace in the lists.
    if (function != CPSFUNC_ADD_PROPSHEETPAGEW || lParam1 == 0) return 0;
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam1);
    if (self->answer > 0) {
      self->pages.push_back(*page);
      self->titles.emplace_back(page->pszTitle != nullptr ? page->pszTitle : u"");
    }
    return self->answer;
  }
};

// Plays the driver core for one loaded module: it owns the heap, DEVMODE, settings record and
// sheet that the plug-in works on. Tests usually call Plugin() first, then FillRecord() if the
// record matters, then pass a SheetInfo() to one of the sheet calls.
class LoadedUiPlugin : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    // RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror, and not at some
    // later call. RTLD_LOCAL keeps the module's symbols from serving other libraries.
    module_ = dlopen(LQUSBUI_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    getClassObject_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(module_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(module_, "DllCanUnloadNow"));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
    heap_ = HeapCreate(0, 0, 0);
    ASSERT_NE(heap_, nullptr);
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmColor = DMCOLOR_MONOCHROME;
    devmode_.dmPrintQuality = 1000;
  }
  void TearDown() override {
    // The order matters: the plug-in's Release runs code inside the module, so dlclose has to come
    // after it. The null checks cover a SetUp that stopped half way and a test that has already
    // released the plug-in.
    if (plugin_ != nullptr) plugin_->Release();
    if (heap_ != nullptr) HeapDestroy(heap_);
    if (module_ != nullptr) dlclose(module_);
    TempPrefixTest::TearDown();
  }
  // The caller owns the returned reference and must release it.
  IClassFactory* Factory() {
    void* object = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(getClassObject_(CLSID_OEMUI, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
  }
  // One plug-in object per test, made at the first call.
  IPrintOemUI* Plugin() {
    if (plugin_ != nullptr) return plugin_;
    IClassFactory* factory = Factory();
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI, &object), S_OK);
    // The plug-in object must live on without its factory, which is let go at once.
    factory->Release();
    plugin_ = static_cast<IPrintOemUI*>(object);
    return plugin_;
  }
  // A record of defaults for the test's DEVMODE, as the driver core would hold it.
  void FillRecord() {
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.pPublicDMIn = &devmode_;
    param.pOEMDMOut = record_;
    param.cbBufSize = sizeof record_;
    // A failure here returns from FillRecord alone; the calling test carries on.
    ASSERT_EQ(Plugin()->DevMode(OEMDM_DEFAULT, &param), S_OK);
  }
  // The returned info points at block_ and sheet_, which are fixture members and so outlive the
  // call under test. Result starts at 0, so a nonzero value found later was written by the
  // plug-in.
  PROPSHEETUI_INFO SheetInfo(WORD reason) {
    block_.cbSize = sizeof block_;
    block_.hOEMHeap = heap_;
    block_.pPublicDM = &devmode_;
    block_.pOEMDM = record_;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Version = PROPSHEETUI_INFO_VERSION;
    info.Reason = reason;
    info.hComPropSheet = &sheet_;
    info.pfnComPropSheet = RecordingSheet::Function;
    // The plug-in finds its block through this field: several tests pass 0 as the second argument
    // of the sheet call and still get their page.
    info.lParamInit = reinterpret_cast<LPARAM>(&block_);
    return info;
  }

  void* module_ = nullptr;
  DllGetClassObjectFn getClassObject_ = nullptr;
  DllCanUnloadNowFn canUnloadNow_ = nullptr;
  // Holds the one reference that TearDown gives back. A test that releases it itself must set this
  // to null.
  IPrintOemUI* plugin_ = nullptr;
  HANDLE heap_ = nullptr;
  DEVMODEW devmode_{};
  // Raw bytes, as the core would hold them. The plug-in gets the address, and tests lay a
  // SettingsView over the same bytes to read or change them.
  BYTE record_[kSettingsRecordSize]{};
  OEMUIPSPARAM block_{};
  RecordingSheet sheet_;
};

TEST(UiPluginModule, ExportsOnlyItsEntryPointsAndRunsNoConstructors) {
  // Whole sets are compared, so an extra symbol that leaks out fails the test just as a missing
  // entry point does.
  EXPECT_EQ(ExportedSymbols(LQUSBUI_PATH),
            (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject"}));
  EXPECT_FALSE(HasLoadTimeInitialisers(LQUSBUI_PATH));
}

TEST_F(LoadedUiPlugin, ClassObjectAndFactory) {
  // Starts non-null, so the null check below passes only if a failed call cleared it.
  void* object = reinterpret_cast<void*>(1);
  // The rendering plug-in's class is not served here.
  EXPECT_EQ(getClassObject_(CLSID_OEMRENDER, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(getClassObject_(CLSID_OEMUI, IID_IPrintOemUI, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(getClassObject_(CLSID_OEMUI, IID_IUnknown, &object), S_OK);
  static_cast<IUnknown*>(object)->Release();

  IClassFactory* factory = Factory();
  // Any non-null outer object asks for aggregation; the factory itself is simply at hand.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IPrintOemUI, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUni, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The factory is still held here, yet the module reports that it may be unloaded: a factory
  // reference does not count, a server lock does.
  EXPECT_EQ(canUnloadNow_(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  // Locks are counted and not just switched: two locks and one unlock leave one, so the answer
  // stays S_FALSE until the second unlock.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_OK);
  // Zero shows that neither the locks nor the failed creations left a reference behind.
  EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(LoadedUiPlugin, InterfacesAndReferences) {
  IPrintOemUI* plugin = Plugin();
  void* object = nullptr;
  EXPECT_EQ(plugin->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(plugin->QueryInterface(IID_IPrintOemUni, &object), E_NOINTERFACE);
  ASSERT_EQ(plugin->QueryInterface(IID_IUnknown, &object), S_OK);
  // COM identity: asking for IUnknown gives the same pointer as the plug-in itself, so the
  // reference it added can be released through plugin.
  EXPECT_EQ(object, static_cast<void*>(plugin));
  // The count runs 1 from Plugin(), 2 after the successful QueryInterface, 3 here, then back to 1,
  // which is left for TearDown. The refused queries added nothing.
  EXPECT_EQ(plugin->AddRef(), 3u);
  EXPECT_EQ(plugin->Release(), 2u);
  EXPECT_EQ(plugin->Release(), 1u);
}

TEST_F(LoadedUiPlugin, GetInfoCases) {
  IPrintOemUI* plugin = Plugin();
  struct Case {
    DWORD mode;
    DWORD size;
    HRESULT result;
    // The size reported back. It is primed with 99 before each call, so 99 in the table means the
    // call did not write it.
    DWORD needed;
    DWORD error;  // kPrimed: left alone
    DWORD value;
  };
  // The publisher rows fix the order of checks: with 2 bytes the size is refused first and 4 is
  // reported, and only with 4 bytes does the call answer that it is not supported. An unknown mode
  // is refused before any size is reported.
  const Case cases[] = {
      {OEMGI_GETSIGNATURE, 4, S_OK, 4, kPrimed, 0x4C515044},
      {OEMGI_GETVERSION, 8, S_OK, 4, kPrimed, 0x00010000},
      {OEMGI_GETSIGNATURE, 2, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
      {OEMGI_GETVERSION, 0, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
      {OEMGI_GETPUBLISHERINFO, 4, E_FAIL, 0, ERROR_NOT_SUPPORTED, 0},
      {OEMGI_GETPUBLISHERINFO, 2, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
      {OEMGI_GETINTERFACEVERSION, 4, E_FAIL, 99, ERROR_INVALID_PARAMETER, 0},
      {0, 4, E_FAIL, 99, ERROR_INVALID_PARAMETER, 0},
  };
  for (const Case& c : cases) {
    DWORD buffer[2] = {0, 0};
    DWORD needed = 99;
    // Primed in each round, so an error left by the previous case cannot pass for this one's.
    SetLastError(kPrimed);
    EXPECT_EQ(plugin->GetInfo(c.mode, buffer, c.size, &needed), c.result) << c.mode;
    EXPECT_EQ(needed, c.needed) << c.mode << " size " << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.mode << " size " << c.size;
    EXPECT_EQ(buffer[0], c.value) << c.mode;
  }
  DWORD needed = 99;
  SetLastError(kPrimed);
  // A null buffer counts as too small even when the size says 4, while a null size pointer, below,
  // is a wrong parameter.
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, nullptr, 4, &needed), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(kPrimed);
  DWORD buffer = 0;
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, &buffer, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LoadedUiPlugin, DevModeAnswersWithTheSharedOperations) {
  IPrintOemUI* plugin = Plugin();
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  // The size query needs nothing but cbSize filled in, and answers through cbBufSize.
  ASSERT_EQ(plugin->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, kSettingsRecordSize);
  FillRecord();
  EXPECT_EQ(ConstSettingsView(record_).Signature(), kSettingsSignature);
  EXPECT_EQ(ConstSettingsView(record_).Layer(0).Mode(), LayerMode::AUTO);
  SetLastError(kPrimed);
  // The mode is at fault here, as param was good for the size query; further down a valid mode
  // comes with a null parameter block.
  EXPECT_EQ(plugin->DevMode(5, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kPrimed);
  EXPECT_EQ(plugin->DevMode(OEMDM_SIZE, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A driver interface that counts its use. It lives on the test's stack, so Release just lowers the
// count and never deletes.
class CountingHelp final : public IPrintOemDriverUI {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Counted before the id is looked at, so refused queries show as well.
    ++queries;
    if (!IsEqualIID(iid, IID_IPrintOemDriverUI)) {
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
  HRESULT DrvUpgradeRegistrySetting(HANDLE, LPCSTR, LPCSTR) override { return E_NOTIMPL; }
  HRESULT DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }
  int queries = 0;
  // Begins with the test's own reference; 2 therefore means that the plug-in holds one.
  ULONG references = 1;
};

TEST_F(LoadedUiPlugin, PublishedInterfaceIsKeptOnceAndReleasedWithThePlugin) {
  IPrintOemUI* plugin = Plugin();
  // Gives out no interface at all, so publishing it has to fail. Nothing reads its reference
  // counts, which is why they are constant.
  struct Refusing final : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } refusing;
  EXPECT_EQ(plugin->PublishDriverInterface(&refusing), E_FAIL);
  EXPECT_EQ(plugin->PublishDriverInterface(nullptr), E_FAIL);
  CountingHelp help;
  EXPECT_EQ(plugin->PublishDriverInterface(&help), S_OK);
  CountingHelp second;
  // The second offer succeeds but is ignored: second is never queried, and help keeps its single
  // query and its reference.
  EXPECT_EQ(plugin->PublishDriverInterface(&second), S_OK);
  EXPECT_EQ(help.queries, 1);
  EXPECT_EQ(second.queries, 0);
  EXPECT_EQ(help.references, 2u);
  // Zero means the object is gone, and with it the reference it held: help drops from 2 to 1.
  EXPECT_EQ(plugin->Release(), 0u);
  // Without this, TearDown would release a destroyed object.
  plugin_ = nullptr;
  EXPECT_EQ(help.references, 1u);
}

TEST_F(LoadedUiPlugin, CommonUiPropHidesTheCoreItemsALaserCannotUse) {
  IPrintOemUI* plugin = Plugin();
  // One item for each id from 0 up to DMPUB_PAGEORDER, so an item's index equals its DMPubID. The
  // lookups by id further down depend on that.
  std::vector<OPTITEM> items(DMPUB_PAGEORDER + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].cbSize = sizeof(OPTITEM);
    items[i].DMPubID = static_cast<BYTE>(i);
    items[i].Flags = 0x100;  // a flag of the core's own, kept
  }
  OEMCUIPPARAM param{};
  param.cbSize = sizeof param;
  param.pDrvOptItems = items.data();
  param.cDrvOptItems = static_cast<DWORD>(items.size());

  // Printer properties hide nothing. This call comes first because the items are shared and the
  // next call leaves its hide flags on them.
  EXPECT_EQ(plugin->CommonUIProp(OEMCUIP_PRNPROP, &param), S_OK);
  for (const OPTITEM& item : items) EXPECT_EQ(item.Flags, 0x100u);

  ASSERT_EQ(plugin->CommonUIProp(OEMCUIP_DOCPROP, &param), S_OK);
  const std::set<BYTE> hidden = {DMPUB_NONE,      DMPUB_COPIES_COLLATE, DMPUB_DEFSOURCE,
                                 DMPUB_ICMMETHOD, DMPUB_ICMINTENT,      DMPUB_NUP,
                                 DMPUB_PAGEORDER};
  // Looking at the whole list also catches an item hidden by mistake, and a hide flag that
  // replaces 0x100 where it should be added to it.
  for (const OPTITEM& item : items) {
    const DWORD expected = hidden.count(item.DMPubID) != 0 ? 0x100 | OPTIF_HIDE : 0x100;
    EXPECT_EQ(item.Flags, expected) << int(item.DMPubID);
  }
  // Orientation, paper size, resolution and colour stay on the sheet.
  for (BYTE shown : {DMPUB_ORIENTATION, DMPUB_FORMNAME, DMPUB_PRINTQUALITY, DMPUB_COLOR}) {
    EXPECT_EQ(items[shown].Flags & OPTIF_HIDE, 0u) << int(shown);
  }

  // Neither value is one of the two modes used above, and the call refuses both although param is
  // good.
  for (DWORD mode : {0u, 3u}) {
    SetLastError(kPrimed);
    EXPECT_EQ(plugin->CommonUIProp(mode, &param), E_FAIL);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(kPrimed);
  EXPECT_EQ(plugin->CommonUIProp(OEMCUIP_DOCPROP, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LoadedUiPlugin, SheetCallsCheckTheVersionAndAnswerByReason) {
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  // Both sheet calls must follow the same rules, so one body runs them through a pointer to
  // member.
  for (auto call : {&IPrintOemUI::DocumentPropertySheets, &IPrintOemUI::DevicePropertySheets}) {
    PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
    info.Version = 0x0200;
    SetLastError(kPrimed);
    EXPECT_EQ((plugin->*call)(&info, 0), E_FAIL);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(kPrimed);
    EXPECT_EQ((plugin->*call)(nullptr, 0), E_FAIL);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(sheet_.pages.empty());

    for (WORD reason : {PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_DESTROY,
                        PROPSHEETUI_REASON_GET_ICON}) {
      // A fresh info each time puts Result back to 0, so the 1 expected next belongs to this
      // reason.
      info = SheetInfo(reason);
      EXPECT_EQ((plugin->*call)(&info, 0), S_OK);
      EXPECT_EQ(info.Result, 1u) << reason;
    }
    // For this reason the second argument carries a SETRESULT_INFO, and its Result is handed on as
    // the call's own: 42 in, 42 out.
    info = SheetInfo(PROPSHEETUI_REASON_SET_RESULT);
    SETRESULT_INFO result{};
    result.cbSize = sizeof result;
    result.Result = 42;
    EXPECT_EQ((plugin->*call)(&info, reinterpret_cast<LPARAM>(&result)), S_OK);
    EXPECT_EQ(info.Result, 42u);
    info = SheetInfo(9);
    EXPECT_EQ((plugin->*call)(&info, 0), S_OK);
    // For reason 9 the exact value is left open; it just may not be 0.
    EXPECT_NE(info.Result, 0u);
    // Nothing but the initialising reason may add a page.
    EXPECT_TRUE(sheet_.pages.empty());
  }
}

TEST_F(LoadedUiPlugin, DocumentPropertiesAddTheOutputPage) {
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
  ASSERT_EQ(plugin->DocumentPropertySheets(&info, info.lParamInit), S_OK);
  EXPECT_EQ(info.Result, 7u);  // the sheet's answer
  ASSERT_EQ(sheet_.pages.size(), 1u);
  const PROPSHEETPAGEW& page = sheet_.pages[0];
  EXPECT_EQ(page.dwSize, sizeof(PROPSHEETPAGEW));
  EXPECT_EQ(page.dwFlags, 0xA8u);
  EXPECT_NE(page.hInstance, nullptr);
  // The template field holds a small resource id in place of a string pointer, so it is compared
  // as a number and must not be read as text.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(page.pszTemplate), 1u);
  EXPECT_EQ(sheet_.titles[0], u"Output");
  EXPECT_NE(page.pfnDlgProc, nullptr);
  // The page carries its own context here, which the dialog procedure and the callback need. The
  // About page has neither context nor callback.
  EXPECT_NE(page.lParam, 0);
  ASSERT_NE(page.pfnCallback, nullptr);
  EXPECT_EQ(page.pfnCallback(nullptr, PSPCB_CREATE, &sheet_.pages[0]), 1u);
  // The recording sheet never calls back by itself, so the test ends the page's life by hand.
  EXPECT_EQ(page.pfnCallback(nullptr, PSPCB_RELEASE, &sheet_.pages[0]), 1u);
}

TEST_F(LoadedUiPlugin, PageTitlesFollowTheSystemLanguage) {
  // Set before any sheet call, as the titles are chosen while the pages are made.
  SetLanguage("0x0411");
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
  ASSERT_EQ(plugin->DocumentPropertySheets(&info, 0), S_OK);
  info = SheetInfo(PROPSHEETUI_REASON_INIT);
  ASSERT_EQ(plugin->DevicePropertySheets(&info, 0), S_OK);
  // Both calls used the same sheet, so the Output page's title is at 0 and the About page's at 1.
  ASSERT_EQ(sheet_.titles.size(), 2u);
  EXPECT_EQ(sheet_.titles[0], u"出力");
  EXPECT_NE(sheet_.titles[1], u"About");
  sheet_.pages[0].pfnCallback(nullptr, PSPCB_RELEASE, &sheet_.pages[0]);
}

TEST_F(LoadedUiPlugin, PrinterPropertiesAddTheAboutPage) {
  IPrintOemUI* plugin = Plugin();
  // FillRecord is not called: the About page is added without a prepared settings record.
  PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
  ASSERT_EQ(plugin->DevicePropertySheets(&info, 0), S_OK);
  EXPECT_EQ(info.Result, 7u);
  ASSERT_EQ(sheet_.pages.size(), 1u);
  const PROPSHEETPAGEW& page = sheet_.pages[0];
  EXPECT_EQ(page.dwFlags, PSP_USETITLE);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(page.pszTemplate), 5u);
  EXPECT_EQ(sheet_.titles[0], u"About");
  EXPECT_NE(page.pfnDlgProc, nullptr);
  EXPECT_EQ(page.lParam, 0);
  EXPECT_EQ(page.pfnCallback, nullptr);
}

// The sheet's side of a page's life: the dialog gets the description at initialisation,
// the notifications by WM_NOTIFY, and the release callback at the end.
class PageLife {
 public:
  // Works on its own copy of the page. The address of that copy goes to WM_INITDIALOG and later to
  // the release callback, so both see the same description.
  explicit PageLife(PROPSHEETPAGEW page) : page_(page) {
    // The window is a mere holder for the message result. Messages go straight to pfnDlgProc and
    // do not pass through this procedure.
    window_ = LqCreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    page_.pfnDlgProc(window_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&page_));
  }
  // Sends no release callback; a test that wants the end of the page's life calls Release first.
  ~PageLife() { DestroyWindow(window_); }
  LONG_PTR Notify(UINT code) {
    PSHNOTIFY notify{};
    notify.hdr.code = code;
    // A dialog procedure leaves its answer in this slot. The 99 makes a missing answer visible,
    // since an untouched 0 would look like PSNRET_NOERROR.
    SetWindowLongPtrW(window_, DWLP_MSGRESULT, 99);
    page_.pfnDlgProc(window_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return GetWindowLongPtrW(window_, DWLP_MSGRESULT);
  }
  void Release() { page_.pfnCallback(window_, PSPCB_RELEASE, &page_); }

 private:
  PROPSHEETPAGEW page_;
  HWND window_ = nullptr;
};

TEST_F(LoadedUiPlugin, ReleaseRestoresTheRecordUnlessApplyCameLast) {
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  const SettingsRecord before = SettingsRecord::CopyFrom(record_);
  struct Case {
    std::vector<UINT> notifications;
    // Whether the edits survive the release. Having no notification at all counts as a cancel.
    bool kept;
  };
  const Case cases[] = {
      {{}, false},
      {{PSN_RESET}, false},
      {{PSN_APPLY}, true},
      {{PSN_APPLY, PSN_RESET}, false},
      {{PSN_APPLY, PSN_RESET, PSN_APPLY}, true},
  };
  for (const Case& c : cases) {
    // Each round starts again from the defaults, as a kept edit would otherwise become the next
    // round's starting point.
    std::memcpy(record_, before.data(), kSettingsRecordSize);
    sheet_.pages.clear();
    PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
    ASSERT_EQ(plugin->DocumentPropertySheets(&info, 0), S_OK);
    ASSERT_EQ(sheet_.pages.size(), 1u);
    PageLife life(sheet_.pages[0]);
    // Stands in for the user's edits. They come after the page was made, so the copy it took still
    // holds the defaults.
    SettingsView(record_).Layer(3).SetVPower(42);
    SettingsView(record_).SetStampStrength(9);
    for (UINT code : c.notifications) {
      const LONG_PTR answer = life.Notify(code);
      if (code == PSN_APPLY) {
        EXPECT_EQ(answer, PSNRET_NOERROR);
      }
    }
    // The record is judged after the release, where a cancelled page puts it back. Apply, reset,
    // apply ends with 42; apply, reset ends with the default of 100.
    life.Release();
    const SettingsRecord after = SettingsRecord::CopyFrom(record_);
    EXPECT_EQ(after == before, !c.kept) << c.notifications.size();
    EXPECT_EQ(after.view().Layer(3).VPower(), c.kept ? 42 : 100);
  }
}

TEST_F(LoadedUiPlugin, NoMemoryForThePageOrItsCopy) {
  // The object and the record are made before a fault is set, so the allocations counted are those
  // of the sheet call.
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  // No page context: no page is added, and the call says why.
  LqFailNth(LqFault::Allocation, 1);
  PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
  EXPECT_EQ(plugin->DocumentPropertySheets(&info, 0), E_OUTOFMEMORY);
  EXPECT_TRUE(sheet_.pages.empty());

  // No copy: the page works, but a cancel cannot put the record back.
  LqFailNth(LqFault::Allocation, 2);
  info = SheetInfo(PROPSHEETUI_REASON_INIT);
  ASSERT_EQ(plugin->DocumentPropertySheets(&info, 0), S_OK);
  // Lifts the fault, so that the rest of the page's life runs with normal allocation.
  LqResetFaults();
  ASSERT_EQ(sheet_.pages.size(), 1u);
  PageLife life(sheet_.pages[0]);
  SettingsView(record_).Layer(0).SetVPower(5);
  life.Notify(PSN_RESET);
  life.Release();
  // The edit stays at 5 in spite of the reset, as there is no copy to restore from.
  EXPECT_EQ(ConstSettingsView(record_).Layer(0).VPower(), 5);
}

TEST_F(LoadedUiPlugin, APageTheSheetRefusesLeavesTheRecordAlone) {
  IPrintOemUI* plugin = Plugin();
  FillRecord();
  const SettingsRecord before = SettingsRecord::CopyFrom(record_);
  sheet_.answer = 0;
  PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_INIT);
  EXPECT_EQ(plugin->DocumentPropertySheets(&info, 0), S_OK);
  // A refused page is no error of the call: it returns S_OK, and the sheet's 0 in Result tells the
  // caller.
  EXPECT_EQ(info.Result, 0u);
  EXPECT_TRUE(SettingsRecord::CopyFrom(record_) == before);
  // Without a record in the block there is no page to make.
  block_.pOEMDM = nullptr;
  info = SheetInfo(PROPSHEETUI_REASON_INIT);
  info.lParamInit = 0;
  SetLastError(kPrimed);
  EXPECT_EQ(plugin->DocumentPropertySheets(&info, 0), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LoadedUiPlugin, UnimplementedSlotsAndEvents) {
  IPrintOemUI* plugin = Plugin();
  // All arguments are null or zero, so these slots have to answer without looking at them.
  EXPECT_EQ(plugin->DevQueryPrintEx(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->DeviceCapabilities(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                       nullptr),
            E_NOTIMPL);
  EXPECT_EQ(plugin->UpgradePrinter(0, nullptr), E_NOTIMPL);
  // The two event slots report success, unlike the others, although they are given nothing to work
  // on.
  EXPECT_EQ(plugin->PrinterEvent(nullptr, 0, 0, 0), S_OK);
  EXPECT_EQ(plugin->DriverEvent(0, 0, nullptr, 0), S_OK);
  EXPECT_EQ(
      plugin->QueryColorProfile(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
      E_NOTIMPL);
  EXPECT_EQ(plugin->FontInstallerDlgProc(nullptr, 0, 0, 0), E_NOTIMPL);
  EXPECT_EQ(plugin->UpdateExternalFonts(nullptr, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace

// lqsettings: the printer's properties as the driver core shows them, with the pages of the
// printer's settings plug-in. The document properties hold the plug-in's "Output" page;
// on OK its laser settings are stored as the printer's own (what lqoptions then shows).
//   lqsettings -p PRINTER [--printer-properties] [--script FILE] [--plugin PATH]
// Exit status: 0 the session ended as asked (stored on OK, nothing on Cancel); 1 the
// printer, the plug-in or the store failed; 2 a bad command line or script.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/heap.h"
#include "platform/oem_ui.h"
#include "platform/printer_store.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "plugin_module.h"
#include "printer_hints.h"
#include "printer_settings.h"
#include "property_sheet.h"
#include "settings/settings_record.h"
#include "sheet_script.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: lqsettings -p PRINTER [--printer-properties] [--script FILE] [--plugin PATH]\n"
      "  -p, --printer NAME       the printer (lqoptions --printers lists them)\n"
      "      --printer-properties the printer's own properties (the About page) instead of\n"
      "                           the document properties (the Output page)\n"
      "  -s, --script FILE        the session's clicks and typing, one command a line\n"
      "                           (- for standard input); see below\n"
      "      --plugin PATH        the settings plug-in (default: ../lib/lqusb/liblqusbui.so\n"
      "                           from this program, or $LQ_SETTINGS_PLUGIN)\n"
      "  -h, --help               this text\n"
      "Script commands: page N|TITLE, click ID, type ID TEXT, leave ID, select ID VALUE,\n"
      "devmode Color=1|2, devmode PrintQuality=DPI, answer ok|cancel|yes|no, show [ID],\n"
      "apply, ok, cancel; # starts a comment. On OK the laser settings are stored for the\n"
      "printer; a session that ends without OK is cancelled and stores nothing. Without a\n"
      "script the pages and their controls are listed and nothing is changed.\n"
      "The printers are those of the prefix $LQ_PREFIX (default ~/.lqusb).\n",
      to);
}

// Returns the code it was given, so a caller can report and leave in one statement, or keep the
// code in `status` while clean-up still runs.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "lqsettings: %s\n", message.c_str());
  return code;
}

std::string PluginBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / LQUSBUI_FROM_PROGRAM).lexically_normal().string();
}

// The core's helper interface. The plug-in keeps it but asks nothing of it.
class DriverHelp final : public IPrintOemDriverUI {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPrintOemDriverUI)) {
      *object = static_cast<IPrintOemDriverUI*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // No count is kept: the object is a local of main, so a release must not delete it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }  // lives as long as the host
  HRESULT DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvUpgradeRegistrySetting(HANDLE, LPCSTR, LPCSTR) override { return E_NOTIMPL; }
  HRESULT DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }
};

// The core's sequence for a printer's record: size, defaults, the stored record converted.
bool BuildRecord(IPrintOemUI* plugin, HANDLE printer, LqPrinterDefaults& defaults,
                 std::vector<BYTE>& record) {
  // One parameter block serves three calls in order. The size call comes first, as it sets the
  // buffer's length; the defaults fill the buffer; the stored record is then converted over them.
  // With no stored record the defaults stand.
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = printer;
  param.pPublicDMIn = &defaults.devmode;
  HRESULT result = plugin->DevMode(OEMDM_SIZE, &param);
  // The length must be that of a settings record, since main later hands the raw bytes to
  // SettingsRecord::CopyFrom with no length beside them.
  if (FAILED(result) || param.cbBufSize != kSettingsRecordSize) return false;
  record.assign(param.cbBufSize, 0);
  param.pOEMDMOut = record.data();
  result = plugin->DevMode(OEMDM_DEFAULT, &param);
  if (SUCCEEDED(result) && defaults.privatePart) {
    param.pOEMDMIn = defaults.privatePart->data();
    result = plugin->DevMode(OEMDM_CONVERT, &param);
  }
  return SUCCEEDED(result);
}

// The core's own document options; the plug-in hides those a laser cannot use.
std::vector<OPTITEM> CoreDocumentItems() {
  // Besides its size, an item carries just the public field it stands for; the rest stays zero.
  std::vector<OPTITEM> items;
  for (BYTE field : {DMPUB_ORIENTATION, DMPUB_FORMNAME, DMPUB_PRINTQUALITY, DMPUB_COLOR,
                     DMPUB_COPIES_COLLATE, DMPUB_DEFSOURCE, DMPUB_ICMMETHOD, DMPUB_ICMINTENT,
                     DMPUB_NUP, DMPUB_PAGEORDER, DMPUB_NONE}) {
    OPTITEM item{};
    item.cbSize = sizeof item;
    item.DMPubID = field;
    items.push_back(item);
  }
  return items;
}

void ListPages(PropertySheet& sheet) {
  for (std::size_t i = 0; i < sheet.pageCount(); ++i) {
    std::printf("page %zu: %s\n", i + 1, LqToUtf8(sheet.PageTitle(i)).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Long options without a letter start at 256, past any character value, so they cannot collide
  // with a short option's letter.
  enum { kPrinterProperties = 256, kPlugin };
  const option longOptions[] = {{"printer", required_argument, nullptr, 'p'},
                                {"printer-properties", no_argument, nullptr, kPrinterProperties},
                                {"script", required_argument, nullptr, 's'},
                                {"plugin", required_argument, nullptr, kPlugin},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  std::string printerName, script;
  const char* pluginFromEnvironment = std::getenv("LQ_SETTINGS_PLUGIN");
  // The environment replaces the default path, and --plugin, read below, replaces both.
  std::string pluginPath =
      pluginFromEnvironment != nullptr ? pluginFromEnvironment : PluginBesideProgram();
  bool printerProperties = false;
  for (int c; (c = getopt_long(argc, argv, "p:s:h", longOptions, nullptr)) != -1;) {
    switch (c) {
      case 'p':
        printerName = optarg;
        break;
      case 's':
        script = optarg;
        break;
      case kPrinterProperties:
        printerProperties = true;
        break;
      case kPlugin:
        pluginPath = optarg;
        break;
      case 'h':
        PrintUsage(stdout);
        return 0;
      default:
        PrintUsage(stderr);
        return kExitUsage;
    }
  }
  // getopt_long moves plain arguments to the end, so what remains from optind on belongs to no
  // option.
  if (optind < argc) {
    return Fail(kExitUsage, std::string("unexpected argument \"") + argv[optind] + "\"");
  }
  if (printerName.empty()) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  std::ifstream scriptFile;
  // The script is opened before the printer or plug-in is touched, so a mistyped path ends as a
  // usage error with nothing loaded.
  if (!script.empty() && script != "-") {
    scriptFile.open(script);
    if (!scriptFile) return Fail(kExitUsage, "the script \"" + script + "\" cannot be read");
  }

  LqPrinterDefaults defaults;
  if (!LqLoadPrinter(LqFromUtf8(printerName), defaults))
    return Fail(kExitFailed, NoPrinterText(printerName));
  std::string error;
  // The stored record is checked before the plug-in is loaded, as BuildRecord will hand its bytes
  // over for conversion.
  if (!CheckStoredRecord(defaults.name, defaults.privatePart, error))
    return Fail(kExitFailed, error);

  // Declared at main's own level, the module outlives the sheet below, whose pages come from the
  // plug-in.
  LoadedPluginModule module;
  if (!module.Load(pluginPath, CLSID_OEMUI, IID_IPrintOemUI, "the settings plug-in", error)) {
    return Fail(kExitFailed, error);
  }
  auto* plugin = static_cast<IPrintOemUI*>(module.object());
  DriverHelp help;
  DWORD signature = 0, needed = 0;
  // The signature tells this driver's plug-in from others with the same interface, before its
  // record is relied on.
  if (FAILED(plugin->PublishDriverInterface(&help)) ||
      FAILED(plugin->GetInfo(OEMGI_GETSIGNATURE, &signature, sizeof signature, &needed)) ||
      signature != kSettingsSignature) {
    return Fail(kExitFailed, "the settings plug-in " + pluginPath + " is not this driver's");
  }

  // OpenPrinterW takes a writable name, so it gets a copy, which also stays in place as the name
  // in the block below.
  std::u16string openName = defaults.name;
  HANDLE printer = nullptr;
  OpenPrinterW(openName.data(), &printer, nullptr);
  std::vector<BYTE> record;
  const bool built = BuildRecord(plugin, printer, defaults, record);
  if (!built) {
    if (printer != nullptr) ClosePrinter(printer);
    return Fail(kExitFailed, "the laser settings of printer \"" + printerName +
                                 "\" cannot be built by the settings plug-in");
  }
  // A copy of the starting record, since the plug-in is given `record` itself; comparing the two
  // afterwards shows what was changed.
  const std::vector<BYTE> before = record;

  HANDLE heap = HeapCreate(0, 0, 0);
  if (heap == nullptr) {
    if (printer != nullptr) ClosePrinter(printer);
    return Fail(kExitFailed, "no memory for the plug-in's heap");
  }
  // The block points at the record, the name and the device mode without copying them, so none of
  // these may move or be resized until the pages are destroyed.
  OEMUIPSPARAM block{};
  block.cbSize = sizeof block;
  block.hPrinter = printer;
  block.pPrinterName = openName.data();
  block.hOEMHeap = heap;
  block.pPublicDM = &defaults.devmode;
  block.pOEMDM = record.data();

  int status = 0;
  bool accepted = false;
  {
    // This scope ends the sheet's life before HeapDestroy takes the plug-in's heap away.
    PropertySheet sheet;
    PROPSHEETUI_INFO info = sheet.Info(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&block));
    HRESULT result;
    std::u16string caption = defaults.name;
    if (printerProperties) {
      result = plugin->DevicePropertySheets(&info, reinterpret_cast<LPARAM>(&block));
      caption += u" Properties";
    } else {
      std::vector<OPTITEM> items = CoreDocumentItems();
      OEMCUIPPARAM common{};
      common.cbSize = sizeof common;
      common.hPrinter = printer;
      common.hOEMHeap = heap;
      common.pPublicDM = &defaults.devmode;
      common.pOEMDM = record.data();
      common.pDrvOptItems = items.data();
      common.cDrvOptItems = static_cast<DWORD>(items.size());
      // CommonUIProp comes first so that the plug-in can hide core options in `items` before it
      // adds its own page.
      plugin->CommonUIProp(OEMCUIP_DOCPROP, &common);
      result = plugin->DocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&block));
      caption += u" Document Properties";
    }
    if (FAILED(result)) {
      // From here on failures set `status` instead of returning, so that the pages, heap and
      // printer handle are still released below.
      status = Fail(kExitFailed, "the settings plug-in added no page (error " +
                                     std::to_string(static_cast<unsigned>(result)) + ")");
    } else if (!sheet.Open(caption, error)) {
      status = Fail(kExitFailed, error);
    } else if (script.empty()) {
      ListPages(sheet);
      std::printf("no script: nothing changed (lqsettings --help shows how to give one)\n");
      // `accepted` stays false on this path, so the run also prints that the settings are
      // unchanged.
      sheet.Cancel();
    } else {
      std::istream& in = script == "-" ? std::cin : scriptFile;
      if (!RunSheetScript(sheet, defaults.devmode, in, std::cout, error)) {
        status = Fail(kExitUsage, error);
      }
      // A script may run out, or fail, with the sheet still open; both count as Cancel, but the
      // message is kept for a script that ran without error.
      if (!sheet.closed()) {
        if (status == 0) std::printf("the script ended without OK: cancelled\n");
        sheet.Cancel();
      }
      // A script that fails after its ok command stores nothing, as both conditions must hold.
      accepted = sheet.accepted() && status == 0;
    }
    // The destroy call is made on every path through this block, even when no page was added, and
    // goes to the same plug-in method that set the pages up.
    PROPSHEETUI_INFO destroy = sheet.Info(PROPSHEETUI_REASON_DESTROY, 0);
    if (printerProperties) {
      plugin->DevicePropertySheets(&destroy, 0);
    } else {
      plugin->DocumentPropertySheets(&destroy, 0);
    }
  }
  // The order matters: pages first, then the heap they were given to allocate from, then the
  // printer handle the block carried.
  HeapDestroy(heap);
  if (printer != nullptr) ClosePrinter(printer);
  if (status != 0) return status;

  if (!accepted) {
    std::printf("cancelled: the laser settings of %s are unchanged\n", printerName.c_str());
    return 0;
  }
  // OK without an edit leaves the store untouched. An edit undone before OK counts the same, as
  // the bytes are compared.
  if (record == before) {
    std::printf("OK: the laser settings of %s are unchanged\n", printerName.c_str());
    return 0;
  }
  PrinterSettings settings;
  settings.printer = defaults.name;
  // CopyFrom reads a full record from the bare pointer; BuildRecord made sure the buffer has that
  // length.
  settings.record = SettingsRecord::CopyFrom(record.data());
  if (!StorePrinterSettings(settings, error)) return Fail(kExitFailed, error);
  std::size_t changed = 0;
  // Counts differing bytes, not fields: a four-byte value going from 1 to 2 adds 1, from 255 to
  // 256 adds 2.
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i] != before[i]) ++changed;
  std::printf("stored the laser settings of %s (%zu bytes changed)\n", printerName.c_str(),
              changed);
  return 0;
}

/*
 * Prints a document by playing the driver core's part toward a rendering plug-in: it loads and
 * checks the plug-in, has it build the settings record, creates the device and then calls the
 * document, page and band hooks in order. The hooks and the Replayer share one CoreDevice, which
 * points at the DEVMODE and the record. For each band the Replayer plays the page's draw calls
 * again, moved to the band's rows. Failures end up as a sentence in `error`; an unreadable picture
 * is first kept in the Replayer, and the page loop picks it up.
 */
#include "print_job.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core_device.h"
#include "ddi_functions.h"
#include "numeric/saturating_truncate.h"
#include "platform/error.h"
#include "platform/prefix.h"
#include "platform/printer_store.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "plugin_module.h"
#include "printer_hints.h"
#include "printer_settings.h"
#include "settings/record_checks.h"
#include "settings/settings_fields.h"
#include "settings/settings_record.h"

namespace {

// The core's service interface. The plug-in keeps it but asks nothing of it.
class DriverHelp final : public IPrintOemDriverUni {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPrintOemDriverUni)) {
      *object = static_cast<IPrintOemDriverUni*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }  // lives as long as the host
  HRESULT DrvGetDriverSetting(PVOID, LPCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT DrvWriteSpoolBuf(PDEVOBJ, PVOID, DWORD, DWORD*) override { return E_NOTIMPL; }

 private:
  // Starts with the host's own reference. The count is only reported back: the object is a local
  // of PrintDocument, so Release must not delete it.
  ULONG references_ = 1;
};

// The rendering plug-in, told of the driver's helper interface and checked to be this
// driver's.
bool LoadPlugin(const std::string& path, DriverHelp& help, LoadedPluginModule& loaded,
                std::string& error) {
  if (!loaded.Load(path, CLSID_OEMRENDER, IID_IPrintOemUni, "the rendering plug-in", error)) {
    return false;
  }
  auto* plugin = static_cast<IPrintOemUni*>(loaded.object());
  if (FAILED(plugin->PublishDriverInterface(&help))) {
    error = "the rendering plug-in refuses the driver's helper interface";
    return false;
  }
  DWORD value = 0, needed = 0;
  // Both answers land in the same `value`; the order of the || operands has the signature compared
  // before the version overwrites it.
  if (FAILED(plugin->GetInfo(OEMGI_GETSIGNATURE, &value, sizeof value, &needed)) ||
      value != kSettingsSignature ||
      FAILED(plugin->GetInfo(OEMGI_GETVERSION, &value, sizeof value, &needed)) ||
      value != kSettingsVersion) {
    error = "the rendering plug-in does not report this driver's signature and version";
    return false;
  }
  return true;
}

// The printer's record as the core builds it, with the job's fields merged in the way an
// application's DEVMODE is merged.
bool BuildSettings(IPrintOemUni* plugin, const PrintOptions& options, LqPrinterDefaults& printer,
                   std::vector<BYTE>& record, std::string& error) {
  const std::string name = LqToUtf8(options.printer);
  if (!LqLoadPrinter(options.printer, printer)) {
    error = GetLastError() == ERROR_INVALID_PRINTER_NAME
                ? NoPrinterText(name)
                : "the settings of printer \"" + name + "\" cannot be read";
    return false;
  }
  if (options.resolution > 0) {
    printer.devmode.dmPrintQuality = static_cast<SHORT>(options.resolution);
    printer.devmode.dmYResolution = static_cast<SHORT>(options.resolution);
  }
  if (!CheckStoredRecord(printer.name, printer.privatePart, error)) return false;
  std::u16string openName = printer.name;
  HANDLE handle = nullptr;
  OpenPrinterW(openName.data(), &handle, nullptr);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.hPrinter = handle;
  param.pPublicDMIn = &printer.devmode;
  // The first call asks only for the size, which comes back in cbBufSize, and the buffer is made
  // to fit. The layers then follow in order: the plug-in's defaults, the printer's stored record,
  // and the job's fields last, so that the job wins. A failed call skips the ones after it.
  HRESULT result = plugin->DevMode(OEMDM_SIZE, &param);
  record.assign(param.cbBufSize, 0);
  param.pOEMDMOut = record.data();
  if (SUCCEEDED(result)) result = plugin->DevMode(OEMDM_DEFAULT, &param);
  if (SUCCEEDED(result) && printer.privatePart) {
    // Convert takes the stored bytes as far as their Size says, which the check holds.
    param.pOEMDMIn = printer.privatePart->data();
    result = plugin->DevMode(OEMDM_CONVERT, &param);
  }
  // SettingsView is laid straight over the bytes, so a record of another size must not get in
  // here; it is refused after the handle is closed.
  if (SUCCEEDED(result) && record.size() == kSettingsRecordSize && !options.fields.empty()) {
    // The fields are set on a copy: the merge reads the wanted values from `job` through pOEMDMIn
    // while it writes to `record` through pOEMDMOut.
    std::vector<BYTE> job = record;
    for (const auto& [field, value] : options.fields) {
      const SettingsField* found = FindSettingsField(field);
      if (found == nullptr) {
        error = "\"" + field + "\": no such setting";
        ClosePrinter(handle);
        return false;
      }
      const FieldError why = SetSettingsField(SettingsView(job.data()), *found, value);
      if (why != FieldError::None) {
        error = "\"" + field + "=" + value + "\": " + std::string(FieldErrorText(why));
        ClosePrinter(handle);
        return false;
      }
    }
    param.pOEMDMIn = job.data();
    result = plugin->DevMode(OEMDM_MERGE, &param);
  }
  if (handle != nullptr) ClosePrinter(handle);
  if (FAILED(result) || record.size() != kSettingsRecordSize) {
    error = "the laser settings of printer \"" + name + "\" cannot be built";
    return false;
  }
  // A value that the settings page could not have given refuses the print rather than
  // being bent into its limits: the job would not be the one the record describes.
  const ConstSettingsView built(record.data());
  if (const std::optional<UnusableField> unusable = FindUnusableField(built)) {
    error = "the laser settings of printer \"" + name +
            "\" cannot be printed with: " + DescribeUnusableField(built, *unusable);
    return false;
  }
  return true;
}

// Machine x from the paper length, y from its width, except on the models that turn it.
void PageSize(const DEVMODEW& devmode, std::int32_t model, LONG& width, LONG& height) {
  const bool turned = model == 13 || model == 25 || model == 29;
  // DEVMODE paper sizes are tenths of a millimetre, 254 to the inch, so q * size / 254 gives dots.
  // A4 (2100 by 2970) at 600 dpi becomes 600 * 2970 / 254 = 7015 wide and 600 * 2100 / 254 = 4960
  // high, or the other way round on a turned model. A zero paper size or a negative print quality
  // gives a size that PrintDocument refuses.
  const LONG q = devmode.dmPrintQuality;
  width = q * (turned ? devmode.dmPaperWidth : devmode.dmPaperLength) / 254;
  height = q * (turned ? devmode.dmPaperLength : devmode.dmPaperWidth) / 254;
}

FIX ToFix(double pixels) {
  return SaturatingTruncate<LONG>(std::floor(pixels * 16.0));
}

// Plays draw calls as hook calls. It refers to the device and to the plug-in's hook table without
// owning them, so both must outlast it. Play returns nothing: whoever replays a page has to look
// at failure() before passing the page on.
class Replayer {
 public:
  Replayer(CoreDevice& device, const DRVFN* hooks, ULONG hookCount)
      : device_(device), hooks_(hooks), hookCount_(hookCount) {}

  void Replay(const DrawCall& call) {
    std::visit([this](const auto& c) { Play(c); }, call);
  }

  // The first call that could not be drawn, or empty.
  const std::string& failure() const { return failure_; }

 private:
  // Looks in the plug-in's table first and falls back to the core's function. Fn must be the type
  // that belongs to the index, as the cast checks nothing, and the callers use the result without
  // a null test, so each index they ask for has to be in one of the tables.
  template <typename Fn>
  Fn Hook(ULONG index) {
    for (ULONG i = 0; i < hookCount_; ++i) {
      if (hooks_[i].iFunc == index) return reinterpret_cast<Fn>(hooks_[i].pfn);
    }
    for (const DRVFN& core : CoreFunctions()) {
      if (core.iFunc == index) return reinterpret_cast<Fn>(core.pfn);
    }
    return nullptr;
  }

  // Page row to row of the current band: with bandTop 256, page row 300 becomes 44 and row 200
  // becomes -56, above the band.
  LONG Y(LONG pageY) const { return pageY - device_.bandTop; }

  // Writes the subpaths in pieces of at most `chunk` points, 0 meaning one piece per subpath. Five
  // points with a chunk of 2 give pieces of 2, 2 and 1: the first carries PD_BEGINSUBPATH, the
  // last PD_ENDSUBPATH and, when closed, PD_CLOSEFIGURE; a single piece carries them all. An empty
  // subpath adds no piece, because the loop never starts.
  void BuildPath(CorePath& path, const std::vector<Subpath>& subpaths, std::size_t chunk) {
    InitCorePath(path);
    bool first = true;
    for (const Subpath& subpath : subpaths) {
      const std::size_t n = subpath.points.size();
      const std::size_t size = chunk == 0 ? n : chunk;
      for (std::size_t start = 0; start < n; start += size) {
        CorePath::Chunk piece;
        piece.flags = start == 0 ? PD_BEGINSUBPATH : 0;
        const std::size_t end = std::min(n, start + size);
        if (end == n) piece.flags |= PD_ENDSUBPATH | (subpath.closed ? PD_CLOSEFIGURE : 0);
        for (std::size_t i = start; i < end; ++i) {
          // The band's top is taken off after rounding, as whole pixels, so a point keeps the same
          // fraction in each band: y 300.5 is 4808, and less 256 * 16 = 4096 leaves 712, which is
          // 44.5.
          const POINTFIX p = {ToFix(subpath.points[i].x),
                              ToFix(subpath.points[i].y) - device_.bandTop * 16};
          piece.points.push_back(p);
          if (first) {
            path.bounds = {p.x, p.y, p.x, p.y};
            first = false;
          }
          path.bounds.xLeft = std::min(path.bounds.xLeft, p.x);
          path.bounds.yTop = std::min(path.bounds.yTop, p.y);
          path.bounds.xRight = std::max(path.bounds.xRight, p.x);
          path.bounds.yBottom = std::max(path.bounds.yBottom, p.y);
        }
        path.chunks.push_back(std::move(piece));
      }
    }
  }

  CLIPOBJ ClipOf(const RECTFX& bounds) {
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    // The shift drops the sixteenths, and the + 1 makes right and bottom exclusive: an extent from
    // 20 to 52 (1.25 to 3.25 pixels) becomes 1 to 4, which covers pixels 1, 2 and 3.
    clip.rclBounds = {bounds.xLeft >> 4, bounds.yTop >> 4, (bounds.xRight >> 4) + 1,
                      (bounds.yBottom >> 4) + 1};
    return clip;
  }

  void Play(const StrokeCall& call) {
    CorePath path;
    BuildPath(path, call.subpaths, call.chunk);
    BRUSHOBJ brush{call.color, nullptr, 0};
    CLIPOBJ clip = ClipOf(path.bounds);
    POINTL origin{0, 0};
    Hook<DrvStrokePathFn>(INDEX_DrvStrokePath)(&device_.surface, &path.path, &clip, nullptr, &brush,
                                               &origin, nullptr, 0x0D0D);
  }

  void Play(const FillCall& call) {
    CorePath path;
    BuildPath(path, call.subpaths, 0);
    BRUSHOBJ brush{call.color, nullptr, 0};
    CLIPOBJ clip = ClipOf(path.bounds);
    POINTL origin{0, 0};
    Hook<DrvStrokeAndFillPathFn>(INDEX_DrvStrokeAndFillPath)(
        &device_.surface, &path.path, &clip, nullptr, &brush, nullptr, &brush, &origin, 0x0D0D,
        call.evenOdd ? FP_ALTERNATEMODE : 0);
  }

  void Play(const LineCall& call) {
    BRUSHOBJ brush{call.color, nullptr, 0};
    // The ends may come in either order, so the box sorts them. The + 1 keeps a level or upright
    // line from having an empty box: (10, 5) to (10, 20) in a band at row 0 gives 10, 5, 11, 21.
    RECTL bounds{std::min(call.x1, call.x2), std::min(Y(call.y1), Y(call.y2)),
                 std::max(call.x1, call.x2) + 1, std::max(Y(call.y1), Y(call.y2)) + 1};
    CLIPOBJ clip{};
    clip.rclBounds = bounds;
    Hook<DrvLineToFn>(INDEX_DrvLineTo)(&device_.surface, &clip, &brush, call.x1, Y(call.y1),
                                       call.x2, Y(call.y2), &bounds, 0x0D0D);
  }

  void Play(const BlitCall& call) {
    CoreImage image;
    std::string why;
    // Pixels carried by the call win over its path. LoadCoreImage is asked anew on each replay, so
    // once per band when banding.
    if (call.image) {
      UseCoreImagePixels(image, call.image->pixels.data(), call.image->width, call.image->height,
                         CAIRO_FORMAT_ARGB32);
    } else if (!LoadCoreImage(call.imagePath, image, why)) {
      // The hooks would record the image's place while nothing of it is drawn.
      if (failure_.empty()) failure_ = "the image " + call.imagePath + " cannot be read: " + why;
      return;
    }
    RECTL target{call.left, Y(call.top), call.right, Y(call.bottom)};
    RECTL source{0, 0, image.surface.sizlBitmap.cx, image.surface.sizlBitmap.cy};
    CLIPOBJ clip{};
    // The target goes to the hook as given, so left may exceed right or top exceed bottom; only
    // the clip is put in order.
    clip.rclBounds = {std::min(target.left, target.right), std::min(target.top, target.bottom),
                      std::max(target.left, target.right), std::max(target.top, target.bottom)};
    POINTL zero{0, 0};
    // The first two kinds hand over only a start point in the picture, `zero`; the stretching
    // kinds pass the whole picture as a source box instead, to be scaled to the target.
    switch (call.kind) {
      case BlitKind::BitBlt:
        Hook<DrvBitBltFn>(INDEX_DrvBitBlt)(&device_.surface, &image.surface, nullptr, &clip,
                                           nullptr, &target, &zero, nullptr, nullptr, nullptr,
                                           0xCCCC);
        break;
      case BlitKind::CopyBits:
        Hook<DrvCopyBitsFn>(INDEX_DrvCopyBits)(&device_.surface, &image.surface, &clip, nullptr,
                                               &target, &zero);
        break;
      case BlitKind::StretchBlt:
        Hook<DrvStretchBltFn>(INDEX_DrvStretchBlt)(&device_.surface, &image.surface, nullptr, &clip,
                                                   nullptr, nullptr, nullptr, &target, &source,
                                                   nullptr, 4);
        break;
      case BlitKind::StretchBltROP:
        Hook<DrvStretchBltROPFn>(INDEX_DrvStretchBltROP)(&device_.surface, &image.surface, nullptr,
                                                         &clip, nullptr, nullptr, nullptr, &target,
                                                         &source, nullptr, 4, nullptr, 0xCCCC);
        break;
    }
  }

  void Play(const TextCall& call) {
    CoreText text;
    text.characters = call.text;
    text.x = call.x;
    text.y = Y(call.y);
    text.size = call.size;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    cairo_select_font_face(measure, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(measure, call.size);
    cairo_font_extents_t font{};
    cairo_text_extents_t extents{};
    cairo_font_extents(measure, &font);
    cairo_text_extents(measure, LqToUtf8(call.text).c_str(), &extents);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);

    text.string.cGlyphs = static_cast<ULONG>(text.characters.size());
    text.string.pwszOrg = text.characters.data();
    // The box reaches from the ascent above the baseline to the descent below it and is rounded
    // outward: a baseline at 100 with ascent 18.6 and descent 4.7 gives rows 81 to 105.
    text.string.rclBkGround = {call.x, SaturatingTruncate<LONG>(std::floor(text.y - font.ascent)),
                               SaturatingTruncate<LONG>(std::ceil(call.x + extents.x_advance)),
                               SaturatingTruncate<LONG>(std::ceil(text.y + font.descent))};
    FONTOBJ fontObject{};
    fontObject.cxMax = static_cast<ULONG>(SaturatingTruncate<LONG>(std::ceil(font.max_x_advance)));
    CLIPOBJ clip{};
    CLIPOBJ* clipPointer = nullptr;
    if (call.clip) {
      clip.iDComplexity = DC_RECT;
      clip.rclBounds = {(*call.clip)[0], Y((*call.clip)[1]), (*call.clip)[2], Y((*call.clip)[3])};
      clipPointer = &clip;
    }
    BRUSHOBJ black{0, nullptr, 0};
    POINTL origin{call.x, Y(call.y)};
    Hook<DrvTextOutFn>(INDEX_DrvTextOut)(&device_.surface, &text.string, &fontObject, clipPointer,
                                         nullptr, nullptr, &black, nullptr, &origin, 0x0D0D);
  }

  // A document's text in its own glyphs: the string's box is the outlines' box.
  void Play(const GlyphTextCall& call) {
    CorePath outlines;
    BuildPath(outlines, call.outlines, 0);
    CoreText text;
    text.characters = call.text;
    text.glyphs = &outlines;
    text.string.cGlyphs = static_cast<ULONG>(text.characters.size());
    text.string.pwszOrg = text.characters.data();
    text.string.rclBkGround = {outlines.bounds.xLeft >> 4, outlines.bounds.yTop >> 4,
                               (outlines.bounds.xRight >> 4) + 1,
                               (outlines.bounds.yBottom >> 4) + 1};
    FONTOBJ font{};
    font.cxMax = call.widest;
    BRUSHOBJ brush{call.color, nullptr, 0};
    // The origin here is the upper left corner of the box, not a point on the baseline as in the
    // plain text call.
    POINTL origin{text.string.rclBkGround.left, text.string.rclBkGround.top};
    Hook<DrvTextOutFn>(INDEX_DrvTextOut)(&device_.surface, &text.string, &font, nullptr, nullptr,
                                         nullptr, &brush, nullptr, &origin, 0x0D0D);
  }

  CoreDevice& device_;
  const DRVFN* hooks_;
  ULONG hookCount_;
  std::string failure_;
};

// Why the plug-in failed a page: the reason it left as the last error, or `otherwise`.
std::string PageFailure(std::size_t page, const std::string& otherwise) {
  const std::string name = "page " + std::to_string(page);
  // Must run before another call can change the last error. PrintDocument sets it to ERROR_SUCCESS
  // at the start of each page, so a reason left by an earlier page is not taken for this one's.
  switch (GetLastError()) {
    case ERROR_INVALID_DATA:
      return name + " reaches outside the machine's work area: no job was made";
    case ERROR_INVALID_PARAMETER:
      return name +
             ": the rotary diameter cannot make the job (none entered, not positive, or "
             "too small): no job was made";
    case ERROR_NOT_ENOUGH_MEMORY:
      return name + ": the rendering plug-in ran out of memory: no job was made";
    case ERROR_WRITE_FAULT:
      return name + ": its job could not be made whole and was not passed on";
    case ERROR_NOT_READY:
      return name + ": the output program could not be started or did not deliver the job";
    default:
      return otherwise;
  }
}

// Copies the page's job file to the user's file: with out.bin as `to`, page 1 goes to out.bin and
// page 3 to out.bin.3. The source name is the same for all pages, so the copy has to be made
// before the next page starts.
bool SaveDataFile(const std::string& to, std::size_t page, std::string& error) {
  std::string from;
  const std::string target = page == 1 ? to : to + "." + std::to_string(page);
  std::error_code failed;
  // Whatever the target holds stays when there is no job to put there.
  if (!LqMapWindowsPath(u"C:\\WINDOWS\\system32\\lqdatatempfile", from) ||
      !std::filesystem::exists(from)) {
    error = "page " + std::to_string(page) + " left no job to save to " + target;
    return false;
  }
  std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing,
                             failed);
  if (failed) {
    error = "the job of page " + std::to_string(page) + " cannot be saved to " + target;
    return false;
  }
  return true;
}

}  // namespace

bool PrintDocument(const PrintOptions& options, const Document& document, std::string& error) {
  const std::unique_ptr<PrintableDocument> fixed = FixedDocument(document);
  return PrintDocument(options, *fixed, error);
}

bool PrintDocument(const PrintOptions& options, PrintableDocument& source, std::string& error) {
  // Locals are destroyed in reverse order, so the helper outlives `loaded`, whose plug-in was
  // given its address.
  DriverHelp help;
  LoadedPluginModule loaded;
  if (!LoadPlugin(options.pluginPath, help, loaded, error)) return false;
  auto* plugin = static_cast<IPrintOemUni*>(loaded.object());

  LqPrinterDefaults printer;
  std::vector<BYTE> record;
  if (!BuildSettings(plugin, options, printer, record, error)) return false;

  DRVENABLEDATA hooks{};
  if (FAILED(plugin->EnableDriver(0x20000, sizeof hooks, &hooks))) {
    error = "the rendering plug-in gives no hook table";
    return false;
  }

  auto device = std::make_unique<CoreDevice>();
  device->devobj.dwSize = sizeof(DEVOBJ);
  device->devobj.hOEM = loaded.instance();
  // These point into locals of this function; from here on `record` must not be resized nor
  // `printer` replaced, or the hooks would read freed or stale settings.
  device->devobj.pPublicDM = &printer.devmode;
  device->devobj.pOEMDM = record.data();
  device->surface.dhpdev = &device->devobj;
  device->plugin = plugin;
  std::vector<char> name(64, 0);
  // S_FALSE is a success code too, but says that the method is not implemented, so only S_OK
  // counts.
  device->pluginProcessesImages =
      plugin->GetImplementedMethod(const_cast<LPSTR>("ImageProcessing")) == S_OK;
  const std::int32_t modelIndex = ConstSettingsView(record.data()).ModelIndex();
  if (options.onDevice) {
    options.onDevice(modelIndex, printer.devmode.dmPrintQuality,
                     ConstSettingsView(record.data()).AutoOutput() != 0);
  }
  PageSize(printer.devmode, modelIndex, device->pageWidth, device->pageHeight);
  if (device->pageWidth <= 0 || device->pageHeight <= 0) {
    error = "the printer's paper has no size at its resolution";
    return false;
  }
  // Layout has to wait for the resolution and the page's size in dots. A null result leaves the
  // reason in `error`; otherwise the document behind the pointer is read until the last page.
  const Document* laid =
      source.Lay({printer.devmode.dmPrintQuality, device->pageWidth, device->pageHeight}, error);
  if (laid == nullptr) return false;
  const Document& document = *laid;
  device->banding = options.banding;
  // A band has at least one row, as a band of none would never get down the page; 4960 rows in
  // bands of 256 take 20. Unbanded, the whole page is one band.
  device->bandHeight = options.banding ? std::max<LONG>(1, options.bandHeight) : device->pageHeight;
  device->surface.sizlBitmap = {device->pageWidth, device->pageHeight};

  std::array<DRVFN, 14> core = CoreFunctions();
  // The plug-in is given the core's own functions here so that its hooks can call them; `core`
  // stays alive past DisablePDEV.
  DRVENABLEDATA coreData{0x20000, static_cast<ULONG>(core.size()), core.data()};
  ULONG gdiInfo[64] = {};
  std::u16string printerName = printer.name;
  PDEVOEM pdevOem = nullptr;
  if (FAILED(plugin->EnablePDEV(&device->devobj, printerName.data(), 0, nullptr, sizeof gdiInfo,
                                gdiInfo, 0, nullptr, &coreData, &pdevOem)) ||
      pdevOem == nullptr) {
    error = "the rendering plug-in cannot create its device";
    return false;
  }
  // Has to be set before the first hook call, since the hooks reach their device through the
  // surface and this DEVOBJ.
  device->devobj.pdevOEM = pdevOem;

  Replayer replayer(*device, hooks.pdrvfn, hooks.c);
  auto hook = [&](ULONG index) -> PFN {
    for (ULONG i = 0; i < hooks.c; ++i) {
      if (hooks.pdrvfn[i].iFunc == index) return hooks.pdrvfn[i].pfn;
    }
    for (const DRVFN& own : core) {
      if (own.iFunc == index) return own.pfn;
    }
    return nullptr;
  };
  SURFOBJ* surface = &device->surface;
  std::u16string documentName = u"lqprint";
  bool ok = reinterpret_cast<DrvStartDocFn>(hook(INDEX_DrvStartDoc))(surface, documentName.data(),
                                                                     1) != FALSE;
  if (!ok) error = "the document could not be started";
  for (std::size_t p = 0; ok && p < document.pages.size(); ++p) {
    const PageDescription& page = document.pages[p];
    SetLastError(ERROR_SUCCESS);  // a failed page leaves its reason here
    if (!reinterpret_cast<DrvStartPageFn>(hook(INDEX_DrvStartPage))(surface)) {
      error = "page " + std::to_string(p + 1) + " could not be started";
      ok = false;
      break;
    }
    if (options.banding) {
      POINTL origin{0, 0};
      BOOL more =
          reinterpret_cast<DrvStartBandingFn>(hook(INDEX_DrvStartBanding))(surface, &origin);
      // Each band replays all calls of the page. DrvNextBand puts the next band's corner in
      // `origin`, and (-1, -1) with `more` still true means the page is complete; only a false
      // `more` is a failure of the hooks.
      while (more && !(origin.x == -1 && origin.y == -1) && replayer.failure().empty()) {
        if (options.beforeBand) options.beforeBand(p + 1, origin.y, device->pageHeight);
        for (const DrawCall& call : page.calls) replayer.Replay(call);
        // Left before DrvNextBand, so the band with the missing picture is not passed on; `more`
        // is still true, and the error is written after the loop.
        if (!replayer.failure().empty()) break;
        more = reinterpret_cast<DrvNextBandFn>(hook(INDEX_DrvNextBand))(surface, &origin);
      }
      if (!more) {
        error = PageFailure(p + 1, "the bands of page " + std::to_string(p + 1) +
                                       " could not be rendered" +
                                       (device->bandError.empty() ? "" : ": " + device->bandError));
        ok = false;
      }
    } else if (!StartBand(*device, 0, device->pageHeight, device->bandError)) {
      error = "page " + std::to_string(p + 1) + " cannot be drawn: " + device->bandError;
      ok = false;
    } else {
      for (const DrawCall& call : page.calls) replayer.Replay(call);
      if (replayer.failure().empty()) {
        ok = reinterpret_cast<DrvSendPageFn>(hook(INDEX_DrvSendPage))(surface) != FALSE;
        if (!ok) {
          error = PageFailure(p + 1, "page " + std::to_string(p + 1) + " could not be sent");
        }
      }
    }
    // Covers the banded and the unbanded way; testing `ok` first keeps an earlier error from being
    // overwritten.
    if (ok && !replayer.failure().empty()) {
      error = "page " + std::to_string(p + 1) + ": " + replayer.failure() + ": no job was made";
      ok = false;
    }
    EndBand(*device);
    // Comes before the copy is saved: a copy that fails is reported through `error` alone, not to
    // this callback.
    if (options.afterPage) options.afterPage(p + 1, ok ? std::string() : error);
    if (ok && !options.saveJob.empty()) ok = SaveDataFile(options.saveJob, p + 1, error);
  }
  // Called after a failure too, to close the document; its own result counts only when nothing
  // failed before, so the first error stands.
  const bool ended = reinterpret_cast<DrvEndDocFn>(hook(INDEX_DrvEndDoc))(surface, 0) != FALSE;
  if (ok && !ended) {
    error = "the document could not be ended";
    ok = false;
  }
  plugin->DisablePDEV(&device->devobj);
  plugin->DisableDriver();
  return ok;
}

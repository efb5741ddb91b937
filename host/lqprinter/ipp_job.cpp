#include "ipp_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "core_device.h"
#include "document_format.h"
#include "job_options.h"
#include "job_summary.h"
#include "page_delivery.h"
#include "platform/text.h"
#include "prefix_drivers.h"
#include "print_job.h"
#include "print_preflight.h"
#include "print_queue.h"
#include "printable_document.h"

namespace {

// Filters are found by the raster type they are taken to; PNG and JPEG have PAPPL's own.
constexpr const char* kFilteredFormats[] = {"image/svg+xml"};

// The plug-in lies at the same place relative to this program in the build tree and once
// installed.
std::string PluginPath() {
  if (const char* plugin = std::getenv("LQ_RENDER_PLUGIN")) return plugin;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / LQUSBUNI_FROM_PROGRAM).lexically_normal().string();
}

// The document's format from its first bytes, read from the spool file.
DocumentFormat SpooledFormat(const char* path) {
  std::string head(kFormatProbeBytes, '\0');
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DocumentFormat::Unknown;
  const ssize_t got = ::read(fd, head.data(), head.size());
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  if (got < 0 || size < 0) return DocumentFormat::Unknown;
  head.resize(static_cast<std::size_t>(got));
  return DetectDocumentFormat(head, static_cast<std::size_t>(size));
}

// application/octet-stream documents: SVG is told apart here, the others by PAPPL itself.
const char* SniffFormat(const unsigned char* header, std::size_t size, void*) {
  const std::string_view head(reinterpret_cast<const char*>(header), size);
  // The whole size is unknown here; a header that is all of it is as much as is known.
  return DetectDocumentFormat(head, size) == DocumentFormat::Svg ? "image/svg+xml" : nullptr;
}

bool PassOn(pappl_job_t* job, pappl_device_t* device, void*) {
  return PrintIppJobFile(job, nullptr, device);
}

bool Abort(pappl_job_t* job, pappl_jreason_t reason, const std::string& why) {
  papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", why.c_str());
  papplJobSetMessage(job, "%s", why.c_str());
  papplJobSetReasons(job, reason, PAPPL_JREASON_NONE);
  return false;
}

// Where the job did not go, page by page, in one sentence.
std::string Undelivered(const PageDeliveries& deliveries) {
  std::string said;
  for (const PageDelivery& delivery : deliveries.Pages()) {
    for (const std::string& reason : UndeliveredReasons(delivery)) {
      said += (said.empty() ? "" : "; ") + reason;
    }
  }
  return said;
}

}  // namespace

void AddDocumentFormats(pappl_system_t* system) {
  for (const char* format : kFilteredFormats) {
    papplSystemAddMIMEFilter(system, format, "image/pwg-raster", PassOn, nullptr);
  }
  papplSystemSetMIMECallback(system, SniffFormat, nullptr);
}

bool PrintIppJobFile(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  const char* path = papplJobGetFilename(job);
  const std::optional<std::string> printer =
      PrinterOfDriver(papplPrinterGetDriverName(papplJobGetPrinter(job)));
  if (!printer) {
    return Abort(job, PAPPL_JREASON_ERRORS_DETECTED,
                 "the printer's driver names no printer of the prefix; nothing printed");
  }
  PrintOptions options;
  options.printer = LqFromUtf8(*printer);
  options.pluginPath = PluginPath();
  options.fields = UnattendedFields(papplJobGetID(job));
  std::string error;
  if (ipp_attribute_t* pairs = papplJobGetAttribute(job, kLaserOptionsAttribute)) {
    const char* text = ippGetString(pairs, 0, nullptr);
    if (!ParseSettingsPairs(text != nullptr ? text : "", options.fields, error)) {
      return Abort(job, PAPPL_JREASON_ERRORS_DETECTED, error + "; nothing printed");
    }
  }
  // A page description names files of the computer it lies on; from a client, only the
  // formats that carry their whole content are taken.
  if (SpooledFormat(path) == DocumentFormat::PageDescription) {
    return Abort(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR,
                 "the document is a page description, which is printed with lqprint only; "
                 "send a PDF, SVG, PNG or JPEG; nothing printed");
  }
  const std::unique_ptr<PrintableDocument> document =
      OpenPrintableDocument(path, DocumentLayout{}, error);
  if (!document) {
    return Abort(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR,
                 "the document " + error + "; nothing printed");
  }
  if (!CheckBeforePrinting(options, document->Drawn(), error)) {
    return Abort(job, PAPPL_JREASON_DOCUMENT_UNPRINTABLE_ERROR, error + "; nothing printed");
  }
  papplJobSetImpressions(job, static_cast<int>(document->PageCount()));

  // The job files have fixed names in the prefix: one print at a time, across threads and
  // processes (the queue's lock is taken per open file, so it orders this server's own
  // printers too).
  static std::mutex oneAtATime;
  const std::lock_guard<std::mutex> lock(oneAtATime);
  PrintQueue queue;
  PageDeliveries deliveries;
  if (!queue.Join(error) || !deliveries.Begin(error)) {
    return Abort(job, PAPPL_JREASON_ERRORS_DETECTED, error + "; nothing printed");
  }
  options.afterPage = [&](std::size_t page, const std::string&) { deliveries.Collect(page); };
  const bool printed = PrintDocument(options, *document, error);
  ReleaseDrawingCaches();
  const std::string missed = Undelivered(deliveries);
  if (!printed) {
    // Refused before its first page: the job's settings, or the plug-in itself.
    if (deliveries.Pages().empty()) error += "; nothing printed";
    return Abort(job, PAPPL_JREASON_ERRORS_DETECTED,
                 missed.empty() ? error : missed + " (" + error + ")");
  }
  if (!deliveries.DeliveredEverywhere()) {
    return Abort(job, PAPPL_JREASON_ERRORS_DETECTED, missed);
  }
  std::string went;
  for (const PageDelivery& delivery : deliveries.Pages()) {
    went += (went.empty() ? "" : "; ") + ("page " + std::to_string(delivery.page) + ": ") +
            WhereItWent(&delivery);
  }
  papplLogJob(job, PAPPL_LOGLEVEL_INFO, "%s", went.c_str());
  papplJobSetMessage(job, "%s", went.c_str());
  return true;
}

namespace {
int printedMark;  // the job data of a raster job whose document was printed
bool Printed(pappl_job_t* job) {
  return papplJobGetData(job) == &printedMark;
}
}  // namespace

bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device) {
  const std::string format = papplJobGetFormat(job);
  if (format != "image/png" && format != "image/jpeg") {
    return Abort(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR,
                 format +
                     " documents are not printed: the laser works from the document's "
                     "own paths and images; send a PDF, SVG, PNG or JPEG; nothing printed");
  }
  if (!PrintIppJobFile(job, options, device)) return false;
  papplJobSetData(job, &printedMark);
  return true;
}

bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  return Printed(job);
}

bool RasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
  return Printed(job);
}

bool RasterLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned,
                const unsigned char*) {
  return Printed(job);
}

// lqprint: prints a page-description document on a laser printer of the prefix, the way
// the printer driver core and the spooler would, through the printer's rendering plug-in.
//   lqprint [-p PRINTER] [-o Field=Value ...] [--band-height N] [--no-banding]
//           [--resolution DPI] [--save-job FILE] [--plugin PATH] DOCUMENT
// Exit status: 0 printed and, where the output program ran, stored on every machine; 1 the
// print failed; 2 a bad command line; 3 printed, but some page's job missed a machine or
// found none (the reasons are on standard error).
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core_device.h"
#include "default_printer.h"
#include "job_summary.h"
#include "page_delivery.h"
#include "page_description.h"
#include "platform/text.h"
#include "print_job.h"
#include "print_preflight.h"
#include "print_progress.h"
#include "print_queue.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
constexpr int kExitNotDelivered = 3;  // printed, but the job did not reach every machine

void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: lqprint [-p PRINTER] [-o FIELD=VALUE]... [--band-height N] [--no-banding]\n"
      "               [--resolution DPI] [--save-job FILE] [--plugin PATH] DOCUMENT\n"
      "  -p, --printer NAME     the printer (lqoptions --printers lists them); default:\n"
      "                         $LQ_PRINTER, else the one chosen with lqoptions -d\n"
      "  -o, --option F=V       a laser setting for this job only; may be repeated\n"
      "      --band-height N    rows of each band (default 256)\n"
      "      --no-banding       render each page in one piece and send it whole\n"
      "      --resolution DPI   print at this resolution instead of the printer's\n"
      "      --save-job FILE    keep a copy of each page's job (page 2 on: FILE.2, ...)\n"
      "      --plugin PATH      the rendering plug-in (default: ../lib/lqusb/liblqusbuni.so from\n"
      "                         this program, or $LQ_RENDER_PLUGIN)\n"
      "  -h, --help             this text\n"
      "Prints DOCUMENT (docs/page-description.md) through the printer's rendering plug-in;\n"
      "the output program then stores the job on every machine of the prefix (with\n"
      "-o AutoOutput=1). The printers and machines are those of the prefix $LQ_PREFIX\n"
      "(default ~/.lqusb; scripts/prefix makes one).\n",
      to);
}

// The plug-in lies at the same place relative to this program in the build tree and once
// installed.
std::string PluginBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / LQUSBUNI_FROM_PROGRAM).lexically_normal().string();
}

bool ParseCount(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  PrintOptions options;
  const char* plugin = std::getenv("LQ_RENDER_PLUGIN");
  options.pluginPath = plugin != nullptr ? plugin : PluginBesideProgram();
  enum { kBand = 256, kNoBanding, kResolution, kSaveJob, kPlugin };
  const option longOptions[] = {{"printer", required_argument, nullptr, 'p'},
                                {"option", required_argument, nullptr, 'o'},
                                {"band-height", required_argument, nullptr, kBand},
                                {"no-banding", no_argument, nullptr, kNoBanding},
                                {"resolution", required_argument, nullptr, kResolution},
                                {"save-job", required_argument, nullptr, kSaveJob},
                                {"plugin", required_argument, nullptr, kPlugin},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  bool havePrinter = false;
  long number = 0;
  for (int c; (c = getopt_long(argc, argv, "p:o:h", longOptions, nullptr)) != -1;) {
    switch (c) {
      case 'p':
        options.printer = LqFromUtf8(optarg);
        havePrinter = true;
        break;
      case 'o': {
        const std::string text = optarg;
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
          std::fprintf(stderr, "lqprint: -o takes FIELD=VALUE, not \"%s\"\n", optarg);
          return kExitUsage;
        }
        options.fields.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        break;
      }
      case kBand:
        if (!ParseCount(optarg, 1, 1 << 20, number)) {
          std::fprintf(stderr, "lqprint: --band-height takes a row count of at least 1\n");
          return kExitUsage;
        }
        options.bandHeight = static_cast<LONG>(number);
        break;
      case kNoBanding:
        options.banding = false;
        break;
      case kResolution:
        if (!ParseCount(optarg, 1, 4800, number)) {
          std::fprintf(stderr, "lqprint: --resolution takes 1..4800 dots per inch\n");
          return kExitUsage;
        }
        options.resolution = static_cast<int>(number);
        break;
      case kSaveJob:
        options.saveJob = optarg;
        break;
      case kPlugin:
        options.pluginPath = optarg;
        break;
      case 'h':
        PrintUsage(stdout);
        return 0;
      default:
        PrintUsage(stderr);
        return kExitUsage;
    }
  }
  if (optind + 1 != argc) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (!havePrinter) {
    const std::optional<std::string> printer = DefaultPrinter();
    if (!printer) {
      std::fprintf(stderr,
                   "lqprint: which printer? -p NAME, LQ_PRINTER=NAME, or a default chosen with "
                   "lqoptions -d NAME (lqoptions --printers lists them)\n");
      return kExitUsage;
    }
    options.printer = LqFromUtf8(*printer);
  }
  const std::string path = argv[optind];
  Document document;
  std::string error;
  if (!LoadDocument(path, document, error)) {
    std::fprintf(stderr, "lqprint: %s: line %s\n", path.c_str(), error.c_str());
    return kExitFailed;
  }
  if (!CheckBeforePrinting(options, document, error)) {
    std::fprintf(stderr, "lqprint: %s; nothing was printed\n", error.c_str());
    return kExitFailed;
  }
  // One print at a time, from the first page to the end of its delivery.
  PrintQueue queue;
  PageDeliveries deliveries;
  if (!queue.Join(error) || !deliveries.Begin(error)) {
    std::fprintf(stderr, "lqprint: %s\n", error.c_str());
    return kExitFailed;
  }
  std::vector<std::string> jobs;  // what each page made
  PrintProgress progress(document.pages.size(), stderr);
  options.beforeBand = [&](std::size_t page, LONG top, LONG rows) {
    progress.Band(page, top, rows);
  };
  options.afterPage = [&](std::size_t page) {
    deliveries.Collect(page);
    std::vector<std::uint8_t> job;
    jobs.resize(page, "no job");
    if (ReadPageJob(job)) jobs[page - 1] = DescribeJob(job);
  };
  const bool printed = PrintDocument(options, document, error);
  ReleaseDrawingCaches();
  progress.Clear();
  for (std::size_t page = 1; page <= jobs.size(); ++page) {
    const PageDelivery* delivery = nullptr;
    for (const PageDelivery& each : deliveries.Pages()) {
      if (each.page == page) delivery = &each;
    }
    std::printf("lqprint: page %zu: %s: %s\n", page, jobs[page - 1].c_str(),
                WhereItWent(delivery).c_str());
  }
  for (const PageDelivery& delivery : deliveries.Pages()) SayUndelivered(delivery);
  if (!printed) {
    std::fprintf(stderr, "lqprint: %s\n", error.c_str());
    return kExitFailed;
  }
  return deliveries.DeliveredEverywhere() ? 0 : kExitNotDelivered;
}

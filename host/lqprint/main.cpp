// lqprint: prints a document (PDF, SVG, PNG, JPEG or a page description) on a laser printer
// of the prefix, the way the printer driver core and the spooler would, through the
// printer's rendering plug-in.
//   lqprint [-p PRINTER] [-o Field=Value ...] [--band-height N] [--no-banding]
//           [--resolution DPI] [--save-job FILE] [--plugin PATH]
//           [--fit] [--offset X,Y] [--pages A-B] [--image-dpi DPI] DOCUMENT
// Exit status: 0 printed and, where the output program ran, stored on every machine; 1 the
// print failed; 2 a bad command line; 3 printed, but some page's job missed a machine or
// found none (the reasons are on standard error).
#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core_device.h"
#include "default_printer.h"
#include "job_summary.h"
#include "page_delivery.h"
#include "platform/text.h"
#include "print_job.h"
#include "print_preflight.h"
#include "print_progress.h"
#include "print_queue.h"
#include "printable_document.h"

namespace {

// Scripts can tell these apart: 2 means that the command line was refused before any document was
// opened, 1 that the print failed, 3 that it printed but delivery fell short.
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
constexpr int kExitNotDelivered = 3;  // printed, but the job did not reach every machine

void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: lqprint [-p PRINTER] [-o FIELD=VALUE]... [--band-height N] [--no-banding]\n"
      "               [--resolution DPI] [--save-job FILE] [--plugin PATH]\n"
      "               [--fit] [--offset X,Y] [--pages A-B] [--image-dpi DPI] DOCUMENT\n"
      "  DOCUMENT is a PDF, SVG, PNG or JPEG file, printed at its true size from the bed's\n"
      "  top-left corner, or a page description (docs/page-description.md); the format is\n"
      "  told from the content.\n"
      "  -p, --printer NAME     the printer (lqoptions --printers lists them); default:\n"
      "                         $LQ_PRINTER, else the one chosen with lqoptions -d\n"
      "  -o, --option F=V       a laser setting for this job only; may be repeated\n"
      "      --band-height N    rows of each band (default 256)\n"
      "      --no-banding       render each page in one piece and send it whole\n"
      "      --resolution DPI   print at this resolution instead of the printer's\n"
      "      --save-job FILE    keep a copy of each page's job (page 2 on: FILE.2, ...)\n"
      "      --plugin PATH      the rendering plug-in (default: ../lib/lqusb/liblqusbuni.so from\n"
      "                         this program, or $LQ_RENDER_PLUGIN)\n"
      "      --fit              scale the document to the bed, keeping its proportions\n"
      "      --offset X,Y       move the document X mm right and Y mm down on the bed\n"
      "      --pages A-B        print pages A to B only (or --pages N)\n"
      "      --image-dpi DPI    print a PNG or JPEG at this resolution instead of its own\n"
      "  -h, --help             this text\n"
      "Prints DOCUMENT through the printer's rendering plug-in;\n"
      "the output program then stores the job on every machine of the prefix (with\n"
      "-o AutoOutput=1). The printers and machines are those of the prefix $LQ_PREFIX\n"
      "(default ~/.lqusb; scripts/prefix makes one).\n",
      to);
}

// The plug-in lies at the same place relative to this program in the build tree and once
// installed.
std::string PluginBesideProgram() {
  // The link leads to the running executable itself, also when it was started through PATH or a
  // symbolic link. The relative part is then folded in by text alone: /usr/bin with ../lib/a.so
  // becomes /usr/lib/a.so.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (program.parent_path() / LQUSBUNI_FROM_PROGRAM).lexically_normal().string();
}

// The whole text must be a number: "" and "12x" are refused. Numbers too large for a long come
// back from strtol as its extreme values, which the range then refuses. `value` is overwritten
// even on failure, so callers use it only after true.
bool ParseCount(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && value >= low && value <= high;
}

// "X,Y" in millimetres.
bool ParseOffset(const char* text, double& x, double& y) {
  char* end = nullptr;
  x = std::strtod(text, &end);
  // The first number must end right at the comma: in "10,20.5" strtod stops there and the second
  // number starts one character on. "10 ,20" is refused.
  if (end == text || *end != ',') return false;
  const char* second = end + 1;
  y = std::strtod(second, &end);
  // strtod also accepts "inf" and "nan", which must not reach the layout. Negative offsets are
  // allowed, down to -100000 mm.
  return end != second && *end == '\0' && std::isfinite(x) && std::isfinite(y) &&
         std::fabs(x) <= 1e5 && std::fabs(y) <= 1e5;
}

// "N" or "A-B".
bool ParsePages(const char* text, int& first, int& last) {
  // "3-5" gives 3 and 5, and "4" gives 4 and 4. "-5" and "3-" leave an empty half, which
  // ParseCount refuses, and "5-3" fails on the order. The upper bound of 1048576 lets both numbers
  // fit an int. The outputs are written only on success.
  const std::string range = text;
  const std::size_t dash = range.find('-');
  long a = 0, b = 0;
  if (dash == std::string::npos) {
    if (!ParseCount(text, 1, 1 << 20, a)) return false;
    b = a;
  } else if (!ParseCount(range.substr(0, dash).c_str(), 1, 1 << 20, a) ||
             !ParseCount(range.substr(dash + 1).c_str(), 1, 1 << 20, b) || b < a) {
    return false;
  }
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PrintOptions options;
  // The environment's choice is only the starting value: --plugin, handled in the loop below,
  // replaces it.
  const char* plugin = std::getenv("LQ_RENDER_PLUGIN");
  options.pluginPath = plugin != nullptr ? plugin : PluginBesideProgram();
  // Long options without a letter start at 256, above any character code, so they cannot collide
  // with 'p', 'o', 'h' or the '?' that getopt_long returns for an unknown option.
  enum {
    kBand = 256,
    kNoBanding,
    kResolution,
    kSaveJob,
    kPlugin,
    kFit,
    kOffset,
    kPages,
    kImageDpi
  };
  DocumentLayout layout;
  const option longOptions[] = {{"printer", required_argument, nullptr, 'p'},
                                {"option", required_argument, nullptr, 'o'},
                                {"band-height", required_argument, nullptr, kBand},
                                {"no-banding", no_argument, nullptr, kNoBanding},
                                {"resolution", required_argument, nullptr, kResolution},
                                {"save-job", required_argument, nullptr, kSaveJob},
                                {"plugin", required_argument, nullptr, kPlugin},
                                {"fit", no_argument, nullptr, kFit},
                                {"offset", required_argument, nullptr, kOffset},
                                {"pages", required_argument, nullptr, kPages},
                                {"image-dpi", required_argument, nullptr, kImageDpi},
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
        // The split is at the first '=', so "A=b=c" sets A to "b=c" and "A=" sets it to an empty
        // value; "=b" has no field name and is refused. Repeated options are kept in the order
        // given.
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
        // The cast is within range because ParseCount has just held the number to 1048576.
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
      case kFit:
        layout.fit = true;
        break;
      case kOffset:
        if (!ParseOffset(optarg, layout.offsetX, layout.offsetY)) {
          std::fprintf(stderr, "lqprint: --offset takes X,Y in millimetres, like 10,20.5\n");
          return kExitUsage;
        }
        break;
      case kPages:
        if (!ParsePages(optarg, layout.firstPage, layout.lastPage)) {
          std::fprintf(stderr, "lqprint: --pages takes a page N or pages A-B, counted from 1\n");
          return kExitUsage;
        }
        break;
      case kImageDpi:
        if (!ParseCount(optarg, 1, 100000, number)) {
          std::fprintf(stderr, "lqprint: --image-dpi takes 1..100000 dots per inch\n");
          return kExitUsage;
        }
        layout.imageDpi = static_cast<int>(number);
        break;
      case 'h':
        PrintUsage(stdout);
        return 0;
      default:
        PrintUsage(stderr);
        return kExitUsage;
    }
  }
  // Exactly one argument must be left after the options: none means no document, and a second one
  // is not printed silently as if it belonged to the first.
  if (optind + 1 != argc) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  // The default is looked up only without -p, so an explicit printer works even where no default
  // is set.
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
  std::string error;
  // The document is opened and checked before the queue is joined, so a bad file or setting ends
  // the program without waiting for another print or touching its report.
  const std::unique_ptr<PrintableDocument> document = OpenPrintableDocument(path, layout, error);
  if (!document) {
    std::fprintf(stderr, "lqprint: %s: %s; nothing printed\n", path.c_str(), error.c_str());
    return kExitFailed;
  }
  if (!CheckBeforePrinting(options, document->Drawn(), error)) {
    std::fprintf(stderr, "lqprint: %s; nothing was printed\n", error.c_str());
    return kExitFailed;
  }
  // One print at a time, from the first page to the end of its delivery.
  PrintQueue queue;
  // Declared after the queue and therefore destroyed before it: the report file and its variable
  // are gone while this print still has its place.
  PageDeliveries deliveries;
  // The order matters: Begin runs only once the queue is joined, and it must put the report's name
  // in the environment before PrintDocument starts, since the output program inherits that
  // environment.
  if (!queue.Join(error) || !deliveries.Begin(error)) {
    std::fprintf(stderr, "lqprint: %s\n", error.c_str());
    return kExitFailed;
  }
  std::vector<PageOutcome> pages;  // what each page made
  PrintProgress progress(document->PageCount(), stderr);
  // This callback and the two below hold references to locals of main, so they may be called only
  // while main runs.
  options.beforeBand = [&](std::size_t page, LONG top, LONG rows) {
    progress.Band(page, top, rows);
  };
  std::optional<std::pair<std::int32_t, int>> device;
  bool autoOutput = false;
  // Until this is called `device` stays empty, and DescribeJob then leaves out the run time.
  options.onDevice = [&](std::int32_t model, int resolution, bool unattended) {
    device = {model, resolution};
    autoOutput = unattended;
  };
  // Both the report and the job have to be taken here, between pages: the next page uses the same
  // two file names, and what it writes would replace them.
  options.afterPage = [&](std::size_t page, const std::string& failure) {
    deliveries.Collect(page);
    // Pages count from 1 and must arrive in rising order, since a smaller number would cut off
    // later entries. Page 3 grows the list to three and fills slot 2; a page that was passed over
    // keeps an empty outcome.
    pages.resize(page);
    PageOutcome& outcome = pages[page - 1];
    outcome.page = page;
    outcome.failure = failure;
    std::vector<std::uint8_t> job;
    // A page without a job leaves `job` unset, which the summary words as "no job".
    if (ReadPageJob(job)) outcome.job = DescribeJob(job, device);
  };
  const bool printed = PrintDocument(options, *document, error);
  ReleaseDrawingCaches();
  // The progress display is cleared before the first result line, so that the two do not mix on a
  // terminal.
  progress.Clear();
  for (const std::string& placed : document->Placements()) {
    std::printf("lqprint: %s: %s\n", path.c_str(), placed.c_str());
  }
  // stdout may be buffered while stderr is not; without the flush, the placement lines could
  // appear after errors printed later.
  std::fflush(stdout);
  bool failureTold = false;
  for (PageOutcome& outcome : pages) {
    outcome.autoOutput = autoOutput;
    for (const PageDelivery& each : deliveries.Pages()) {
      // The pointer is taken only now, after the last Collect: a growing vector moves its
      // elements, so a pointer stored during the print could dangle. Pages without a report keep a
      // null pointer.
      if (each.page == outcome.page) outcome.delivery = &each;
    }
    const PageSummary summary = SummarizePage(outcome);
    // Each page's lines together, also where both streams go to one file.
    std::FILE* to = summary.isFailure ? stderr : stdout;
    std::fprintf(to, "lqprint: %s\n", summary.line.c_str());
    std::fflush(to);
    // One page line that explains the failure is enough to keep the general error below from
    // repeating it.
    failureTold = failureTold || summary.failureTold;
    if (outcome.delivery != nullptr) SayUndelivered(*outcome.delivery);
  }
  for (const std::string& what : document->LeftOut()) {
    std::fprintf(stderr, "lqprint: %s: %s\n", path.c_str(), what.c_str());
  }
  // A failed print ends with 1 even if earlier pages missed machines; exit status 3 is kept for a
  // print that itself succeeded.
  if (!printed) {
    if (!failureTold) std::fprintf(stderr, "lqprint: %s\n", error.c_str());
    return kExitFailed;
  }
  // Pages that left no report do not count against delivery, so a print whose output program
  // stored nothing unattended and reported nothing ends with 0.
  return deliveries.DeliveredEverywhere() ? 0 : kExitNotDelivered;
}

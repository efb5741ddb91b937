// lqjob: shows what a job file holds, one command per line, or draws what a machine would
// cut and engrave from it.
//   lqjob dump FILE
//   lqjob preview FILE OUT.png [--model N] [--resolution Q] [--dpi D] [--travel] [--bed]
//   lqjob estimate FILE [--model N] [--resolution Q] [--acceleration A] [--travel-speed V]
//                       [--turnaround S]
#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "machine/job_decoder.h"
#include "preview/job_estimate.h"
#include "preview/job_preview.h"
#include "preview/png_file.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: lqjob dump FILE\n"
    "       lqjob preview FILE OUT.png [--model N] [--resolution Q] [--dpi D] [--travel]\n"
    "                                  [--bed]\n"
    "       lqjob estimate FILE [--model N] [--resolution Q] [--acceleration A]\n"
    "                           [--travel-speed V] [--turnaround S]\n"
    "A job file is what lqprint --save-job keeps, or a job stored on a machine's drive\n"
    "(X:\\LORQUEN\\NAME, in the prefix's dosdevices/x:/LORQUEN/NAME).\n"
    "  dump            every command of the job, one a line: offset, whether it was\n"
    "                  scrambled (as the plug-in writes command text) or plain, and its\n"
    "                  arguments; raster data as its records\n"
    "  preview         a PNG of what a laser would cut (lines in the pen's colour) and\n"
    "                  engrave (greys) from the job\n"
    "  estimate        how long the machine will take: every move runs from rest to rest,\n"
    "                  speeding up and slowing down at the acceleration; cuts at the job's\n"
    "                  speeds, moves with the laser off at the travel speed, each raster\n"
    "                  line at its block's speed plus a turnaround; going home not counted\n"
    "  --model N       the machine's model index (0..31, default 0)\n"
    "  --resolution Q  the page resolution the job was printed at (default 1000)\n"
    "  --dpi D         pixels per inch of the picture (default: the job fits 2000 pixels)\n"
    "  --travel        draw the head's moves with the laser off\n"
    "  --bed           show the bed from the machine's origin, so the job's place shows\n"
    "  --acceleration A  mm/s² (default 2000)\n"
    "  --travel-speed V  mm/s with the laser off (default 300)\n"
    "  --turnaround S    seconds per raster line to stop and come back (default 0.02)\n"
    "  -h, --help      this text\n";

int Usage(const std::string& complaint) {
  std::fprintf(stderr, "lqjob: %s\n", complaint.c_str());
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// Accepts a number only if it takes up the whole text: for "12x" the parser stops before the x,
// stop differs from end and the result is false. Empty text, leading blanks and values too large
// for T fail as well. Works for the integer and the floating-point options alike.
template <typename T>
bool Parse(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && end != text;
}

// The decoded job, or false once its fault was reported.
bool Load(const char* path, DecodedJob& job) {
  // Only a job with neither items nor a fault is turned down here. A job with a fault comes back
  // as true, with the items before the fault, so callers have to look at the error themselves.
  job = DecodeJobFile(path);
  if (job.ok() && job.items.empty()) {
    std::fprintf(stderr, "lqjob: %s: an empty job, without a single command\n", path);
    return false;
  }
  return true;
}

// Lists everything decoded before a fault and only then reports the fault, so a damaged file still
// shows how far it could be read. The exit code is 1 in that case, even though lines were printed.
int Dump(const char* path) {
  DecodedJob job;
  if (!Load(path, job)) return kExitFailed;
  for (const JobItem& item : job.items) std::printf("%s\n", FormatJobItem(item).c_str());
  if (job.paddingBytes != 0) {
    std::printf("%8zu padding   %zu bytes of \"*\"\n", job.paddingOffset, job.paddingBytes);
  }
  if (!job.ok()) {
    // The listing is buffered and stderr is not; without the flush the error could appear before
    // the lines that lead up to it.
    std::fflush(stdout);
    std::fprintf(stderr, "lqjob: %s: offset %zu: %s\n", path, job.error->offset,
                 job.error->message.c_str());
    return kExitFailed;
  }
  return 0;
}

// Takes its options by value, because the units worked out from model and resolution are filled in
// here before drawing.
int Preview(const char* path, const char* out, std::int32_t model, std::int32_t resolution,
            PreviewOptions options) {
  // Checked before the file is opened, so a wrong model is reported as a usage mistake whatever
  // state the file is in.
  const auto units = MachineUnitsForModel(model, resolution);
  if (!units) {
    std::fprintf(stderr, "lqjob: no model %d; models are 0..31\n", static_cast<int>(model));
    return kExitUsage;
  }
  options.units = *units;

  DecodedJob job;
  if (!Load(path, job)) return kExitFailed;
  const JobPreview preview = RenderJobPreview(job, options);
  if (!preview.ok()) {
    std::fprintf(stderr, "lqjob: %s: %s\n", path, preview.error.c_str());
    return kExitFailed;
  }
  std::string reason;
  // The reason is filled in by the writer and completes the sentence "cannot write ...".
  if (!WritePreviewPng(preview.image, out, reason)) {
    std::fprintf(stderr, "lqjob: cannot write %s\n", reason.c_str());
    return kExitFailed;
  }
  const TraceSummary& s = preview.summary;
  std::printf(
      "%s: %lld x %lld pixels at %.4g dpi; %zu cuts, %zu travels, %zu raster lines, "
      "%zu grade moves\n",
      out, static_cast<long long>(preview.image.Width()),
      static_cast<long long>(preview.image.Height()), preview.pixelsPerInch, s.cuts, s.travels,
      s.rasterLines, s.gradeMoves);
  return 0;
}

// The motion is empty unless an option on the command line set part of it; the figures actually
// used are printed with the result, so the reader can see what the estimate rests on.
int Estimate(const char* path, std::int32_t model, std::int32_t resolution,
             const std::optional<MotionModel>& motion) {
  const auto units = MachineUnitsForModel(model, resolution);
  if (!units) {
    std::fprintf(stderr, "lqjob: no model %d; models are 0..31\n", static_cast<int>(model));
    return kExitUsage;
  }
  // Values from the command line take the place of the model's own as a set.
  const MotionModel used = motion.value_or(MotionModelForModel(model));
  DecodedJob job;
  if (!Load(path, job)) return kExitFailed;
  JobEstimate estimate;
  // A returned error means failure; the estimate is used only when there is none.
  if (const auto error = EstimateJob(job, *units, used, estimate)) {
    std::fprintf(stderr, "lqjob: %s: offset %zu: %s\n", path, error->offset,
                 error->message.c_str());
    return kExitFailed;
  }
  std::printf(
      "%s: about %s on the machine (cutting %s, engraving %s, travel %s); at %g mm/s², "
      "travel %g mm/s, turnaround %g s\n",
      path, FormatDuration(estimate.Total()).c_str(), FormatDuration(estimate.cutting).c_str(),
      FormatDuration(estimate.engraving).c_str(), FormatDuration(estimate.travel).c_str(),
      used.acceleration, used.travelSpeed, used.turnaround);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Numbering from 256 keeps the long options apart from every character getopt_long can return,
  // such as 'h', ':' and '?'.
  enum { kModel = 256, kResolution, kDpi, kTravel, kBed, kAcceleration, kTravelSpeed, kTurnaround };
  const option longOptions[] = {{"model", required_argument, nullptr, kModel},
                                {"resolution", required_argument, nullptr, kResolution},
                                {"dpi", required_argument, nullptr, kDpi},
                                {"travel", no_argument, nullptr, kTravel},
                                {"bed", no_argument, nullptr, kBed},
                                {"acceleration", required_argument, nullptr, kAcceleration},
                                {"travel-speed", required_argument, nullptr, kTravelSpeed},
                                {"turnaround", required_argument, nullptr, kTurnaround},
                                {"help", no_argument, nullptr, 'h'},
                                {nullptr, 0, nullptr, 0}};
  std::int32_t model = 0;
  std::int32_t resolution = 1000;
  PreviewOptions preview;
  // Stays empty until a motion option is seen. That lets preview refuse such options and lets
  // estimate fall back on the model's values.
  std::optional<MotionModel> motion;
  // These two remember which kinds of option were given, since the command word is looked at only
  // after all options are read.
  bool previewOption = false;
  bool machineOption = false;
  // The library's own messages are off, and the colon that opens the short option string makes a
  // missing value come back as ':' and not '?', so the two mistakes get different messages.
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
    // Options without a value leave optarg null, which must not be made into a string.
    const std::string value = optarg != nullptr ? optarg : "";
    previewOption = previewOption || c == kDpi || c == kTravel || c == kBed;
    machineOption = machineOption || c == kModel || c == kResolution;
    switch (c) {
      case 'h':
        // Help ends the run at once with success and goes to stdout; arguments after it are not
        // looked at.
        std::fputs(kUsage, stdout);
        return 0;
      case kModel:
        if (!Parse(optarg, model)) return Usage("--model takes a number, not " + value);
        break;
      case kResolution:
        // The number is tested only once parsing has succeeded; zero and negative resolutions are
        // refused.
        if (!Parse(optarg, resolution) || resolution <= 0) {
          return Usage("--resolution takes dots per inch, not " + value);
        }
        break;
      case kDpi:
        if (!Parse(optarg, preview.pixelsPerInch) || preview.pixelsPerInch <= 0) {
          return Usage("--dpi takes pixels per inch, not " + value);
        }
        break;
      case kTravel:
        preview.showTravel = true;
        break;
      case kBed:
        preview.fromOrigin = true;
        break;
      case kAcceleration:
      case kTravelSpeed:
      case kTurnaround: {
        double number = 0;
        // Written as a negated comparison so that "nan", which parses as a number, is refused too.
        // Zero is allowed for the turnaround alone: "--turnaround 0" passes, "--acceleration 0"
        // does not.
        if (!Parse(optarg, number) || !(number >= 0) || (c != kTurnaround && number == 0)) {
          const char* name = c == kAcceleration  ? "--acceleration"
                             : c == kTravelSpeed ? "--travel-speed"
                                                 : "--turnaround";
          return Usage(std::string(name) + " takes a positive number, not " + value);
        }
        // The first motion option starts from a full set of defaults and later ones change the
        // same set, so a field that no option names keeps its default.
        if (!motion) motion = MotionModelForModel(0);
        (c == kAcceleration  ? motion->acceleration
         : c == kTravelSpeed ? motion->travelSpeed
                             : motion->turnaround) = number;
        machineOption = true;
        break;
      }
      case ':':
        // At this point optind has moved past the option, so the argument before it is the one to
        // name.
        return Usage(std::string(argv[optind - 1]) + " needs a value");
      default:
        return Usage("unknown option " + std::string(argv[optind - 1]));
    }
  }
  // The GNU parser moves operands behind the options, so "lqjob dump FILE" and options placed
  // between the words both leave the operands together from optind on.
  const int operands = argc - optind;
  char** operand = argv + optind;
  if (operands == 0) return Usage("say what to do: dump, preview or estimate");
  const std::string command = operand[0];
  if (command == "dump") {
    // The count includes the command word: dump and its file make 2, preview with its two files
    // makes 3.
    if (operands != 2) return Usage("dump takes one job file");
    // Options that would have no effect are refused and not silently ignored. Dump takes neither
    // kind; preview and estimate each turn down what belongs to the other.
    if (previewOption || machineOption) return Usage("dump takes no options");
    return Dump(operand[1]);
  }
  if (command == "preview") {
    if (operands != 3) return Usage("preview takes a job file and the PNG to write");
    if (motion) return Usage("preview takes no motion options");
    return Preview(operand[1], operand[2], model, resolution, preview);
  }
  if (command == "estimate") {
    if (operands != 2) return Usage("estimate takes one job file");
    if (previewOption) return Usage("estimate takes no picture options");
    return Estimate(operand[1], model, resolution, motion);
  }
  return Usage("no command " + command + "; the commands are dump, preview and estimate");
}

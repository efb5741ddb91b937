// lqjob: shows what a job file holds, one command per line, or draws what a machine would
// cut and engrave from it.
//   lqjob dump FILE
//   lqjob preview FILE OUT.png [--model N] [--resolution Q] [--dpi D] [--travel]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "machine/job_decoder.h"
#include "preview/job_preview.h"
#include "preview/png_file.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lqjob dump FILE\n"
               "       lqjob preview FILE OUT.png [--model N] [--resolution Q] [--dpi D] "
               "[--travel]\n"
               "  --model N       the machine's model index (0..31, default 0)\n"
               "  --resolution Q  the page resolution the job was printed at (default 1000)\n"
               "  --dpi D         pixels per inch of the picture (default: at most 2000 pixels)\n"
               "  --travel        draw the head's moves with the laser off\n");
  return 2;
}

template <typename T>
bool Parse(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && end != text;
}

int Dump(const char* path) {
  const DecodedJob job = DecodeJobFile(path);
  for (const JobItem& item : job.items) std::printf("%s\n", FormatJobItem(item).c_str());
  if (job.paddingBytes != 0) {
    std::printf("%8zu padding   %zu bytes of \"*\"\n", job.paddingOffset, job.paddingBytes);
  }
  if (!job.ok()) {
    std::fflush(stdout);
    std::fprintf(stderr, "lqjob: %s: offset %zu: %s\n", path, job.error->offset,
                 job.error->message.c_str());
    return 1;
  }
  return 0;
}

int Preview(int argc, char** argv) {
  const char* path = argv[2];
  const char* out = argv[3];
  std::int32_t model = 0;
  std::int32_t resolution = 1000;
  PreviewOptions options;
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--travel") {
      options.showTravel = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    bool ok = false;
    if (option == "--model") {
      ok = Parse(value, model);
    } else if (option == "--resolution") {
      ok = Parse(value, resolution) && resolution > 0;
    } else if (option == "--dpi") {
      ok = Parse(value, options.pixelsPerInch) && options.pixelsPerInch > 0;
    }
    if (!ok) {
      std::fprintf(stderr, "lqjob: bad %s %s\n", option.c_str(), value);
      return Usage();
    }
  }
  const auto units = MachineUnitsForModel(model, resolution);
  if (!units) {
    std::fprintf(stderr, "lqjob: no model %d\n", static_cast<int>(model));
    return 2;
  }
  options.units = *units;

  const JobPreview preview = RenderJobPreview(DecodeJobFile(path), options);
  if (!preview.ok()) {
    std::fprintf(stderr, "lqjob: %s: %s\n", path, preview.error.c_str());
    return 1;
  }
  std::string reason;
  if (!WritePreviewPng(preview.image, out, reason)) {
    std::fprintf(stderr, "lqjob: cannot write %s\n", reason.c_str());
    return 1;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "preview") == 0) return Preview(argc, argv);
  return Usage();
}

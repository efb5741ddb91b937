// A PDF of 100 000 short paths, measured side by side in one run: MuPDF running the page
// through a device that does nothing, against laying the page on the bed (MuPDF and the
// translation into drawing calls); and the whole print of the PDF against the print of the
// same drawing as a page description.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "mupdf_reader.h"
#include "page_description.h"
#include "print_job.h"
#include "printable_document.h"

namespace {

constexpr int kPaths = 100000;
constexpr int kDpi = 100;
// The printer's bed, 600 x 400 mm, in page pixels at kDpi.
constexpr Bed kBed{kDpi, kDpi * 6000 / 254, kDpi * 4000 / 254};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Short red strokes of two or three points all over a 280 x 180 mm page.
const std::string& ManyPathsPdf() {
  static const std::string pdf = [] {
    std::string bytes;
    const double width = 280 / 25.4 * 72, height = 180 / 25.4 * 72;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 0.1);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> x(20, width - 20), y(20, height - 20), step(-8, 8);
    for (int i = 0; i < kPaths; ++i) {
      double px = x(random), py = y(random);
      cairo_move_to(cr, px, py);
      for (int p = 1 + static_cast<int>(random() % 2); p > 0; --p) {
        px += step(random);
        py += step(random);
        cairo_line_to(cr, px, py);
      }
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
  }();
  return pdf;
}

// The laid PDF written back as a page description: the same strokes, point for point.
std::string AsPageDescription(const Document& laid) {
  std::ostringstream text;
  text.precision(17);
  text << "page\n";
  for (const DrawCall& call : laid.pages.at(0).calls) {
    const StrokeCall& stroke = std::get<StrokeCall>(call);
    char color[16];
    std::snprintf(color, sizeof color, "0x%06lX", static_cast<unsigned long>(stroke.color));
    text << "stroke " << color;
    for (const Subpath& subpath : stroke.subpaths) {
      text << " M";
      for (const PagePointF& p : subpath.points) text << ' ' << p.x << ',' << p.y;
      if (subpath.closed) text << " Z";
    }
    text << '\n';
  }
  return text.str();
}

// A prefix of its own with the printer MODEL-00(USB) at kDpi and an output program that does
// nothing, for the whole prints.
class BenchPrefix {
 public:
  BenchPrefix() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqbench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
    namespace fs = std::filesystem;
    fs::create_directories(folder_ + "/drive_c/WINDOWS/system32");
    fs::create_directories(folder_ + "/dosdevices");
    fs::create_directory_symlink("../drive_c", folder_ + "/dosdevices/c:");
    fs::create_directories(folder_ + "/printers/MODEL-00(USB)");
    std::ofstream(folder_ + "/printers/MODEL-00(USB)/devmode")
        << "PaperWidth=4000\nPaperLength=6000\nPrintQuality=" << kDpi << "\nColor=2\n";
    const std::string output = folder_ + "/drive_c/WINDOWS/system32/output.exe";
    std::ofstream(output) << "#!/bin/sh\n";
    fs::permissions(output, fs::perms::owner_all);
    ::setenv("LQ_PREFIX", folder_.c_str(), 1);
  }
  ~BenchPrefix() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

void Print(benchmark::State& state, PrintableDocument& document) {
  PrintOptions options;
  options.printer = u"MODEL-00(USB)";
  options.pluginPath = LQUSBUNI_PATH;
  options.fields = {{"Layer0.Mode", "3"}};  // cuts only
  std::string error;
  if (!PrintDocument(options, document, error)) state.SkipWithError(error.c_str());
}

std::map<std::string, double> seconds;

void MuPdfIdle(benchmark::State& state) {
  const std::string& pdf = ManyPathsPdf();
  char error[256] = "";
  LqMuReader* reader = lq_mu_open(reinterpret_cast<const unsigned char*>(pdf.data()), pdf.size(),
                                  LQ_MU_PDF, 0, error, sizeof error);
  for (auto _ : state) {
    if (!lq_mu_run_page_idle(reader, 0, error, sizeof error)) state.SkipWithError(error);
  }
  lq_mu_close(reader);
}

void LayPdf(benchmark::State& state) {
  std::string error;
  const auto document = OpenPrintableDocument(ManyPathsPdf(), "many.pdf", ".", {}, error);
  for (auto _ : state) {
    const Document* laid = document->Lay(kBed, error);
    if (laid == nullptr) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(laid);
  }
}

void PrintPdf(benchmark::State& state) {
  BenchPrefix prefix;
  std::string error;
  const auto document = OpenPrintableDocument(ManyPathsPdf(), "many.pdf", ".", {}, error);
  for (auto _ : state) Print(state, *document);
}

void PrintPageDescription(benchmark::State& state) {
  BenchPrefix prefix;
  std::string error;
  const auto pdf = OpenPrintableDocument(ManyPathsPdf(), "many.pdf", ".", {}, error);
  const std::string text = AsPageDescription(*pdf->Lay(kBed, error));
  for (auto _ : state) {
    // Reading the page description is part of its print, as reading the PDF is of the other.
    const auto document = OpenPrintableDocument(text, "many.page", ".", {}, error);
    Print(state, *document);
  }
}

class SecondsReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      // Processor time: the machine is shared, and waiting is no one's cost here.
      seconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(reports);
  }
};

}  // namespace

BENCHMARK(MuPdfIdle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LayPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PrintPageDescription)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SecondsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto at = [](const char* name) {
    for (const auto& [key, value] : seconds) {
      if (key.rfind(name, 0) == 0) return value;
    }
    return 0.0;
  };
  const double idle = at("MuPdfIdle"), lay = at("LayPdf");
  const double pdf = at("PrintPdf"), page = at("PrintPageDescription");
  std::printf("\n%d paths: the translation's own cost is %.2fx MuPDF's (%.1f ms beside %.1f ms)\n",
              kPaths, idle > 0 ? (lay - idle) / idle : 0.0, lay - idle, idle);
  std::printf("the PDF prints in %.2fx the time of its page description (%.0f ms, %.0f ms)\n",
              page > 0 ? pdf / page : 0.0, pdf, page);
  benchmark::Shutdown();
  return 0;
}

// A page of many strokes replayed once per band: the capture through the hooks (hash table
// of seen segments) against the plain capture (linear search), in one run, with the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "drawing.h"
#include "plain_capture.h"
#include "render/capture/capture_page.h"
#include "render/page_context.h"
#include "render/page_lists.h"
#include "settings/settings_devmode.h"

namespace {

// At 1000 dpi these are output pixels too, and kPageHeight is the distance the band loops have to
// cover.
constexpr LONG kPageWidth = 23622;  // 600 x 400 mm at 1000 dpi
constexpr LONG kPageHeight = 15748;

// The fixed seed gives Fast and Plain the same strokes for the same count, so their times can be
// compared. Coordinates are 28.4 fixed point, hence the factor 16. Each stroke is one open subpath
// of two to four points.
Drawing Strokes(int count) {
  std::mt19937 random(1);
  std::uniform_int_distribution<LONG> x(0, kPageWidth * 16), y(0, kPageHeight * 16);
  std::uniform_int_distribution<int> points(2, 4);
  Drawing drawing;
  for (int i = 0; i < count; ++i) {
    TestPath::Chunk chunk{PD_BEGINSUBPATH | PD_ENDSUBPATH, {}};
    for (int p = points(random); p > 0; --p) chunk.points.push_back({x(random), y(random)});
    drawing.emplace_back(std::in_place_type<Stroke>, Stroke{0, {std::move(chunk)}});
  }
  return drawing;
}

// devobj points into this object (devmode, record) and surface points to devobj, so a Page must
// stay where it was built. A copy would keep pointers to the old one and destroy pdev twice.
struct Page {
  DEVMODEW devmode{};
  std::vector<BYTE> record = std::vector<BYTE>(kSettingsRecordSize);
  DEVOBJ devobj{};
  SURFOBJ surface{};
  OemPdev* pdev = CreatePageContext(nullptr, nullptr);

  Page() {
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmPaperLength = 6000;
    devmode.dmPaperWidth = 4000;
    devmode.dmPrintQuality = 1000;
    FillDefaultSettings(nullptr, record.data(), &devmode);
    // In this mode StartCaptureStores builds no row table, so its allocation stays out of the
    // timing.
    SettingsView(record.data()).Layer(0).SetMode(LayerMode::VECT);  // strokes only
    devobj = {sizeof(DEVOBJ), pdev, nullptr, nullptr, nullptr, nullptr, &devmode, record.data()};
    surface.dhpdev = &devobj;
  }
  ~Page() { DestroyPageContext(pdev); }
  PageContext context() { return {pdev, &devmode, ConstSettingsView(record.data())}; }
};

// Real time per run, by (implementation, strokes, bands).
std::map<std::pair<int, std::pair<long, long>>, double> runs;

// Rounded up so that the loop makes exactly the requested number of bands: 100 bands give 158
// rows, and 99 x 158 = 15642 still leaves a last, shorter band. Rounding down to 157 would make
// 101.
LONG BandHeight(long bands) {
  return static_cast<LONG>((kPageHeight + bands - 1) / bands);
}

// The drawing and the page are built outside the timed loop; opening and releasing the stores is
// timed with the replay.
void Fast(benchmark::State& state) {
  const Drawing drawing = Strokes(static_cast<int>(state.range(0)));
  const LONG height = BandHeight(state.range(1));
  Page page;
  for (auto _ : state) {
    StartCaptureStores(page.context());
    for (LONG top = 0; top < kPageHeight; top += height) {
      // The hooks add BandTop to band coordinates, so it must be set before the band's strokes
      // arrive; otherwise a repeated stroke would get a new page position and not be recognised.
      page.pdev->BandTop = top;
      ReplayBand(&page.surface, drawing, top);
    }
    benchmark::DoNotOptimize(page.pdev->SeenSegmentCount);
    ReleaseCaptureStores(page.pdev);
    FreePageLists(page.pdev);
  }
}

void Plain(benchmark::State& state) {
  const Drawing drawing = Strokes(static_cast<int>(state.range(0)));
  const LONG height = BandHeight(state.range(1));
  Page page;
  for (auto _ : state) {
    PlainPage plain;
    for (LONG top = 0; top < kPageHeight; top += height) {
      PlainReplayBand(plain, drawing, top, page.context().settings, page.devmode);
    }
    benchmark::DoNotOptimize(plain.seen.size());
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      const std::string name = run.benchmark_name();
      // The prefix decides the key: 0 for the hash table, 1 for the linear search.
      const int kind = name.rfind("Fast", 0) == 0 ? 0 : 1;
      long strokes = 0, bands = 0;
      // A name such as Fast/10000/10/iterations:1 yields 10000 and 10; the rest is ignored.
      std::sscanf(name.c_str() + name.find('/'), "/%ld/%ld", &strokes, &bands);
      runs[{kind, {strokes, bands}}] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(reports);
  }
};

}  // namespace

// The plain capture's searches grow with strokes x seen strokes x bands: at 100 000 strokes
// 100 bands would take minutes, so the plain one is measured with 1 and 10 bands there.
BENCHMARK(Fast)
    ->ArgsProduct({{10000, 100000}, {1, 10, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Plain)
    ->ArgsProduct({{10000}, {1, 10, 100}})
    ->Args({100000, 1})
    ->Args({100000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%8s %6s %14s %14s %10s\n", "strokes", "bands", "hash (ms)", "linear (ms)",
              "ratio");
  for (const auto& [key, fast] : runs) {
    // Only the hash runs make table rows; each looks up its linear partner with the same strokes
    // and bands.
    if (key.first != 0) continue;
    const auto plain = runs.find({1, key.second});
    if (plain == runs.end()) {
      std::printf("%8ld %6ld %14.1f %14s %10s\n", key.second.first, key.second.second, fast, "-",
                  "-");
    } else {
      // The ratio is linear over hash: 500 ms against 5 ms prints 100x.
      std::printf("%8ld %6ld %14.1f %14.1f %9.0fx\n", key.second.first, key.second.second, fast,
                  plain->second, plain->second / fast);
    }
  }
  benchmark::Shutdown();
  return 0;
}

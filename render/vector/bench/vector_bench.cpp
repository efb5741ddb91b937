// Plain and fast joins and ordering on the same drawings, 1 000 to 100 000 elements, with the
// ratio of their times printed after the runs. A plain run that would take more than a minute
// (its time at a tenth of the size times 100, the plain algorithms being quadratic) is not
// run; its time is that estimate, marked as such.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "bench_drawings.h"
#include "plain_algorithms.h"
#include "platform/heap.h"
#include "render/page_lists.h"
#include "render/vector/cutting_order.h"
#include "render/vector/path_join.h"
#include "render/vector/segment_join.h"
#include "settings/settings_devmode.h"

namespace {

constexpr double kPlainLimitSeconds = 60.0;
// Each size is ten times the one before, because the estimate for a plain run looks up the time at
// n / 10.
constexpr std::size_t kSizes[] = {1000, 10000, 100000};

// A page context with its lists and no job files: joins and ordering write nothing.
class BenchPage {
 public:
  BenchPage() {
    devmode_.dmSize = sizeof(DEVMODEW);
    // 5080 tenths of a millimetre are 20 inches.
    devmode_.dmPaperLength = 5080;  // 20000 pixels at 1000 dpi
    devmode_.dmPaperWidth = 5080;
    devmode_.dmPrintQuality = 1000;
    devmode_.dmColor = DMCOLOR_MONOCHROME;
    FillDefaultSettings(nullptr, record_.data(), &devmode_);
    pdev_ = CreatePageContext(nullptr, nullptr);
    StartPageLists(pdev_);
  }
  ~BenchPage() {
    // The lists are released through the context, so they go before it.
    FreePageLists(pdev_);
    DestroyPageContext(pdev_);
  }
  PageContext page() { return {pdev_, &devmode_, ConstSettingsView(record_.data())}; }
  SettingsView settings() { return record_.view(); }

  // Joins and ordering change the lists in place, so each timed run needs fresh ones.
  void Reset() {
    FreePageLists(pdev_);
    StartPageLists(pdev_);
  }
  // Puts the paths into the first list whatever their pen. The tail is used without a check for an
  // empty list, so StartPageLists must have run and left a node to append to.
  void Load(const PlainList& paths) {
    PathList& list = pdev_->PathLists[0];
    for (const PlainPath& p : paths) {
      auto* path = static_cast<VectorPath*>(HeapAlloc(pdev_->Heap, 0, sizeof(VectorPath)));
      path->pen = p.pen;
      path->count = static_cast<UINT>(p.points.size());
      path->points =
          static_cast<PagePoint*>(HeapAlloc(pdev_->Heap, 0, p.points.size() * sizeof(PagePoint)));
      std::copy(p.points.begin(), p.points.end(), path->points);
      // HeapAlloc without the zeroing flag leaves the memory as it was, so the end of the list has
      // to be set by hand.
      path->next = nullptr;
      list.tail->next = path;
      list.tail = path;
    }
  }
  void Load(const std::vector<PlainSegment>& segments) {
    for (const PlainSegment& s : segments) {
      auto* node = static_cast<LineSegment*>(HeapAlloc(pdev_->Heap, 0, sizeof(LineSegment)));
      *node = {s.pen, s.a.x, s.a.y, s.b.x, s.b.y, nullptr};
      pdev_->Segments.tail->next = node;
      pdev_->Segments.tail = node;
    }
  }

 private:
  OemPdev* pdev_ = nullptr;
  DEVMODEW devmode_{};
  SettingsRecord record_;
};

struct Timing {
  double seconds = 0;
  bool estimated = false;
};
// Keyed by algorithm name and size. The benchmarks fill these maps as they run; larger plain sizes
// and the final table read them. Looking up a missing key yields a Timing of zero.
std::map<std::pair<std::string, std::size_t>, Timing> plainTimes;
std::map<std::pair<std::string, std::size_t>, Timing> fastTimes;

// A steady clock, so that a change of the system time cannot distort a run.
double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Algorithm {
  std::string name;
  // Makes the input, runs the plain or the fast algorithm on it, returns the time of the run.
  std::function<double(std::size_t n, bool fast, BenchPage& page)> run;
};

// Input stands first among the template parameters because it cannot be deduced: callers name it
// and leave the three callables to deduction. Making, copying and loading the input stay outside
// the timed call.
template <typename Input, typename Make, typename Plain, typename Fast>
Algorithm MakeAlgorithm(std::string name, Make make, Plain plain, Fast fast) {
  return {name, [make, plain, fast](std::size_t n, bool isFast, BenchPage& page) {
            // The seed is fixed in make, so plain and fast runs of one size work on the same
            // drawing.
            const Input input = make(n);
            if (!isFast) {
              // The plain algorithms take a reference they may change, while input is const.
              Input copy = input;
              return Seconds([&] { plain(copy); });
            }
            // The page is shared by the iterations of a benchmark, so the result of the previous
            // run has to go before new input is loaded.
            page.Reset();
            page.Load(input);
            const double s = Seconds([&] { fast(page); });
            return s;
          }};
}

// Sets each of the three switches on every call, since the settings stay with the page from one
// run to the next.
void Order(BenchPage& page, bool optimize, bool centres, bool innerFirst) {
  page.settings().SetPathOptimize(optimize ? 1 : 0);
  page.settings().SetCenterToCenter(centres ? 1 : 0);
  page.settings().SetInnerFirst(innerFirst ? 1 : 0);
  OrderPaths(page.page());
}

std::vector<Algorithm> Algorithms() {
  // The side of the square page in pixels, 20 inches at 1000 dpi. The fast code gets its page from
  // the context; the plain code has none and is handed this number.
  const std::int64_t corner = 20000;
  return {
      MakeAlgorithm<std::vector<PlainSegment>>(
          "join segments", [](std::size_t n) { return ChainedSegments(n, 1); },
          [](std::vector<PlainSegment>& s) { benchmark::DoNotOptimize(PlainJoinSegments(s)); },
          [](BenchPage& page) { JoinSegments(page.page()); }),
      MakeAlgorithm<PlainList>(
          "join paths", [](std::size_t n) { return ChainPieces(n, 2); },
          [](PlainList& l) { PlainJoinPaths(l); }, [](BenchPage& page) { JoinPaths(page.page()); }),
      MakeAlgorithm<PlainList>(
          "order by end points", [](std::size_t n) { return HatchLines(n, 3); },
          [corner](PlainList& l) {
            // The three flags stand in the order of Order's parameters and must equal those passed
            // for the fast run, or the two times would belong to different work.
            PlainOrder(l, {true, false, false, corner});
          },
          [](BenchPage& page) { Order(page, true, false, false); }),
      MakeAlgorithm<PlainList>(
          "order by centres", [](std::size_t n) { return HatchLines(n, 4); },
          [corner](PlainList& l) {
            PlainOrder(l, {true, true, false, corner});
          },
          [](BenchPage& page) { Order(page, true, true, false); }),
      MakeAlgorithm<PlainList>(
          "inner first", [](std::size_t n) { return NestedContours(n, 5); },
          [corner](PlainList& l) {
            PlainOrder(l, {false, false, true, corner});
          },
          [](BenchPage& page) { Order(page, false, false, true); }),
  };
}

// The lambda holds its own copy of the algorithm, as it runs later, when RunSpecifiedBenchmarks is
// called, and must not depend on the caller's reference.
void Register(const Algorithm& algorithm, std::size_t n, bool fast) {
  const std::string name = algorithm.name + (fast ? "/fast/" : "/plain/") + std::to_string(n);
  auto* b =
      benchmark::RegisterBenchmark(name.c_str(), [algorithm, n, fast](benchmark::State& state) {
        auto& times = fast ? fastTimes : plainTimes;
        const auto key = std::make_pair(algorithm.name, n);
        // The smallest size has nothing to estimate from and is run in full.
        if (!fast && n >= 10 * kSizes[0]) {
          // The smaller time may itself be an estimate. With 0.5 s at 10000 elements the guess for
          // 100000 is 50 s and the run goes ahead; with 0.7 s it is 70 s and is skipped. A time
          // not recorded counts as 0, which also lets the run go ahead.
          const Timing& smaller = plainTimes[{algorithm.name, n / 10}];
          const double estimate = smaller.seconds * 100.0;
          if (estimate > kPlainLimitSeconds) {
            times[key] = {estimate, true};
            state.SkipWithError("estimated from a tenth of the size: too long to run");
            // After SkipWithError this loop makes no iterations.
            for (auto _ : state) {
            }
            return;
          }
        }
        BenchPage page;
        double total = 0;
        std::int64_t runs = 0;
        for (auto _ : state) {
          const double s = algorithm.run(n, fast, page);
          // Hands over the time measured inside run; the loop's own time would include making and
          // loading the drawing.
          state.SetIterationTime(s);
          total += s;
          ++runs;
        }
        // The mean over the iterations, kept for the next size's estimate and for the table.
        times[key] = {total / static_cast<double>(runs), false};
        state.counters["elements"] = static_cast<double>(n);
      });
  // UseManualTime makes the library report the times set above. The iteration count is fixed
  // because a plain run may take up to a minute, and the library would otherwise pick a number of
  // repeats itself.
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n <= 1000 ? 5 : 1);
}

void PrintRatios(const std::vector<Algorithm>& algorithms) {
  std::printf("\n%-22s %8s %14s %14s %10s\n", "algorithm", "n", "plain (ms)", "fast (ms)",
              "plain/fast");
  for (const Algorithm& a : algorithms) {
    for (std::size_t n : kSizes) {
      const Timing plain = plainTimes[{a.name, n}];
      const Timing fast = fastTimes[{a.name, n}];
      // The star or blank fills the fourteenth character of the plain column, which keeps it under
      // its heading. A fast time of zero, as when that benchmark was not run, prints a ratio of
      // 0.0 instead of dividing by it.
      std::printf("%-22s %8zu %13.2f%s %14.3f %10.1f\n", a.name.c_str(), n, plain.seconds * 1e3,
                  plain.estimated ? "*" : " ", fast.seconds * 1e3,
                  fast.seconds > 0 ? plain.seconds / fast.seconds : 0.0);
    }
  }
  std::printf("* estimated: the plain time at a tenth of the size times 100\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own options, such as a filter, out of the arguments.
  benchmark::Initialize(&argc, argv);
  const std::vector<Algorithm> algorithms = Algorithms();
  for (const Algorithm& a : algorithms) {
    // Sizes are registered in ascending order and run in that order, so the plain time at a tenth
    // of the size is known when an estimate needs it.
    for (std::size_t n : kSizes) {
      Register(a, n, false);
      Register(a, n, true);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Comes after the runs, since they fill the maps it reads.
  PrintRatios(algorithms);
  return 0;
}

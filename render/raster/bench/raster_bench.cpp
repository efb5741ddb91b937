// Raster generators beside the plain work they stand against, measured in one run:
//  - scan engraving of a 600 x 400 mm bed at 1000 dpi full of a dithered photograph, in
//    megabytes of row data per second, beside memcpy of the same bytes: the lines built
//    into memory (line buffers, bit copies, records), and the whole section written into
//    the data file; "vs_memcpy" is each one's time over memcpy's;
//  - grade levels of a 50 x 50 mm photograph at 1000 dpi (and a 400 x 400 crop of it) by
//    distance transform, beside the plain disc painting of the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/heap.h"
#include "reference_grade.h"
#include "render/job_files.h"
#include "render/page_context.h"
#include "render/raster/byte_image.h"
#include "render/raster/grade.h"
#include "render/raster/raster_scan.h"
#include "render/scale_factors.h"
#include "settings/settings_devmode.h"
#include "settings/settings_record.h"

namespace {

constexpr int kDpi = 1000;

// A made-up photograph: soft light and shade with some detail, grey from 0 (black) to 1.
double Grey(int x, int y, int w, int h) {
  const double u = static_cast<double>(x) / w;
  const double v = static_cast<double>(y) / h;
  const double face = std::exp(-((u - 0.4) * (u - 0.4) + (v - 0.5) * (v - 0.5)) * 9.0);
  const double detail = 0.15 * std::sin(u * 90.0) * std::cos(v * 70.0);
  return std::clamp(0.25 + 0.6 * face + detail + 0.2 * u * v, 0.0, 1.0);
}

// Floyd-Steinberg dithering, row by row: `pixel(x, y, ink)` receives every pixel.
template <typename Sink>
void DitherPhotograph(int w, int h, Sink pixel) {
  std::vector<double> error(static_cast<std::size_t>(w) + 2, 0.0);
  std::vector<double> below(static_cast<std::size_t>(w) + 2, 0.0);
  for (int y = 0; y < h; ++y) {
    std::fill(below.begin(), below.end(), 0.0);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(x) + 1;
      const double value = Grey(x, y, w, h) + error[i];
      const bool ink = value < 0.5;
      const double e = value - (ink ? 0.0 : 1.0);
      error[i + 1] += e * 7 / 16;
      below[i - 1] += e * 3 / 16;
      below[i] += e * 5 / 16;
      below[i + 1] += e * 1 / 16;
      pixel(x, y, ink);
    }
    std::swap(error, below);
  }
}

// The bed lives until the program ends (it is never destroyed), so its prefix is removed
// at exit.
class BenchPrefix {
 public:
  BenchPrefix() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Path() = pattern;
    std::atexit(Remove);
    std::filesystem::create_directories(Path() + "/drive_c/WINDOWS/system32");
    std::filesystem::create_directories(Path() + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", Path() + "/dosdevices/c:");
    ::setenv("LQ_PREFIX", Path().c_str(), 1);
  }

 private:
  static std::string& Path() {
    static std::string path;
    return path;
  }
  static void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(Path(), ignored);
  }
};

// A 600 x 400 mm page at 1000 dpi whose every kept row holds the dithered photograph.
class BedPage {
 public:
  BedPage() {
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmPaperLength = 6000;
    devmode_.dmPaperWidth = 4000;
    devmode_.dmPrintQuality = kDpi;
    FillDefaultSettings(nullptr, record_.data(), &devmode_);
    SettingsView settings = record_.view();
    settings.SetModelIndex(2);
    settings.SetOsMajorVersion(6);
    settings.Layer(0).SetRStep(1);
    pdev_ = CreatePageContext(nullptr, nullptr);
    pdev_->NativeResolution = 1;
    width_ = 6000 * kDpi / 254;
    height_ = 4000 * kDpi / 254;
    pdev_->RowPixels = width_;
    pdev_->RowBytes = (width_ + 31) / 32 * 4;
    pdev_->RowCount = height_;
    pdev_->RowCapacity = height_;
    pdev_->RowTable = static_cast<RowEntry*>(
        HeapAlloc(pdev_->Heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(height_) * sizeof(RowEntry)));
    for (int r = 0; r < height_; ++r) {
      pdev_->RowTable[r].used = 1;
      pdev_->RowTable[r].bits = static_cast<BYTE*>(
          HeapAlloc(pdev_->Heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(pdev_->RowBytes)));
    }
    DitherPhotograph(width_, height_, [&](int x, int y, bool ink) {
      if (!ink) pdev_->RowTable[y].bits[x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
    });
    rect_ = {0, 0, width_, height_};
    pdev_->RasterRects = &rect_;
    pdev_->RasterRectCount = 1;
  }
  ~BedPage() {
    pdev_->RasterRects = nullptr;
    DestroyPageContext(pdev_);
  }

  PageContext page() { return {pdev_, &devmode_, ConstSettingsView(record_.data())}; }
  SettingsView settings() { return record_.view(); }
  RasterRect& rect() { return rect_; }
  OemPdev* pdev() { return pdev_; }
  // Bytes of row data the object covers.
  std::int64_t RowDataBytes() const { return std::int64_t{height_} * ((width_ + 7) / 8); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  BenchPrefix prefix_;
  DEVMODEW devmode_{};
  SettingsRecord record_;
  OemPdev* pdev_ = nullptr;
  RasterRect rect_{};
  int width_ = 0;
  int height_ = 0;
};

BedPage& Bed() {
  static BedPage* bed = new BedPage();
  return *bed;
}

using Clock = std::chrono::steady_clock;

// Seconds one memcpy of the row data took, once measured: the yardstick of the others.
double gMemcpySeconds = 0.0;

void CompareWithMemcpy(benchmark::State& state, double seconds) {
  if (gMemcpySeconds > 0.0 && state.iterations() > 0) {
    state.counters["vs_memcpy"] =
        seconds / static_cast<double>(state.iterations()) / gMemcpySeconds;
  }
}

void BM_MemcpyRowData(benchmark::State& state) {
  BedPage& bed = Bed();
  const std::size_t rowBytes = static_cast<std::size_t>((bed.width() + 7) / 8);
  std::vector<BYTE> out(rowBytes * static_cast<std::size_t>(bed.height()));
  double seconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    BYTE* to = out.data();
    for (int r = 0; r < bed.height(); ++r) {
      std::memcpy(to, bed.pdev()->RowTable[r].bits, rowBytes);
      to += rowBytes;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    const double taken = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  if (state.iterations() > 0) gMemcpySeconds = seconds / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * bed.RowDataBytes());
}
BENCHMARK(BM_MemcpyRowData)->Unit(benchmark::kMillisecond)->UseManualTime();

// Keeps the records in memory, as the file would.
class MemorySink final : public RasterSink {
 public:
  explicit MemorySink(std::size_t capacity) : bytes_(capacity) {}
  bool Put(const BYTE* bytes, std::size_t count) override {
    if (count > bytes_.size() - used_) return false;
    std::memcpy(bytes_.data() + used_, bytes, count);
    used_ += count;
    return true;
  }
  void Clear() { used_ = 0; }
  const BYTE* data() const { return bytes_.data(); }

 private:
  std::vector<BYTE> bytes_;
  std::size_t used_ = 0;
};

// How the lines are cut from the rows: as stored, from an object that starts 3 pixels in
// (no byte of a line lines up with a byte of its row), or mirrored.
enum class LineCut { Aligned, Shifted, Mirrored };

void BM_RasterLinesToMemory(benchmark::State& state) {
  BedPage& bed = Bed();
  const auto cut = static_cast<LineCut>(state.range(0));
  const RasterRect whole = bed.rect();
  if (cut == LineCut::Shifted) bed.rect() = {3, 0, whole.width - 3, whole.height};
  bed.settings().SetMirror(cut == LineCut::Mirrored ? 1 : 0);
  const PageContext page = bed.page();
  const std::optional<Coefficients> coefficients = CoefficientsOf(page.settings);
  if (!coefficients) {
    state.SkipWithError("no coefficients");
    return;
  }
  const RasterScan scan = RasterScanOf(page, 0, *coefficients, std::nullopt);
  // Every line of the photograph holds ink: its bytes and a record head each.
  MemorySink sink(static_cast<std::size_t>(bed.RowDataBytes()) * 2 + 1024);
  double seconds = 0.0;
  for (auto _ : state) {
    sink.Clear();
    const Clock::time_point start = Clock::now();
    RasterProgress progress(page, scan.sequence.count());
    RasterBlockOutput output(bed.pdev()->Heap, sink);
    if (WriteRasterObjectLines(scan, output, progress) != 0 || !output.Flush()) {
      state.SkipWithError("lines failed");
      break;
    }
    benchmark::DoNotOptimize(sink.data());
    const double taken = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  bed.rect() = whole;
  bed.settings().SetMirror(0);
  CompareWithMemcpy(state, seconds);
  state.SetBytesProcessed(state.iterations() * bed.RowDataBytes());
}
BENCHMARK(BM_RasterLinesToMemory)
    ->ArgName("cut")
    ->Arg(static_cast<int>(LineCut::Aligned))
    ->Arg(static_cast<int>(LineCut::Shifted))
    ->Arg(static_cast<int>(LineCut::Mirrored))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_RasterSectionWrite(benchmark::State& state) {
  BedPage& bed = Bed();
  double seconds = 0.0;
  for (auto _ : state) {
    if (!CreateJobFiles(bed.pdev())) {
      state.SkipWithError("no job files");
      break;
    }
    const Clock::time_point start = Clock::now();
    const int objects = GenerateRasterSection(bed.page());
    const double taken = std::chrono::duration<double>(Clock::now() - start).count();
    CloseAndDeleteJobFiles(bed.pdev());
    if (objects != 1) {
      state.SkipWithError("section failed");
      break;
    }
    state.SetIterationTime(taken);
    seconds += taken;
  }
  CompareWithMemcpy(state, seconds);
  state.SetBytesProcessed(state.iterations() * bed.RowDataBytes());
}
BENCHMARK(BM_RasterSectionWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

// The grade photograph: 50 x 50 mm at 1000 dpi, or a crop of its top-left corner.
constexpr int kPhotoPixels = 500 * kDpi / 254;
constexpr int kGradient = 32;

std::vector<std::uint8_t> GradeInk(int side) {
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(kPhotoPixels) * kPhotoPixels, 0xFF);
  DitherPhotograph(kPhotoPixels, kPhotoPixels, [&](int x, int y, bool dark) {
    if (dark) ink[static_cast<std::size_t>(y) * kPhotoPixels + static_cast<std::size_t>(x)] = 0;
  });
  const auto n = static_cast<std::size_t>(side);
  std::vector<std::uint8_t> crop(n * n);
  for (std::size_t y = 0; y < n; ++y) {
    std::memcpy(crop.data() + y * n, ink.data() + y * static_cast<std::size_t>(kPhotoPixels), n);
  }
  return crop;
}

void BM_GradeDiscPainting(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int levels = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> ink = GradeInk(side);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PaintLevelsWithDiscs(ink, side, side, kGradient, levels, DiscArea::Whole));
  }
  state.counters["pixels"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_GradeDiscPainting)
    ->Args({400, 2})
    ->Args({400, 4})
    ->Args({kPhotoPixels, 2})
    ->Args({kPhotoPixels, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_GradeDistanceTransform(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int levels = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> ink = GradeInk(side);
  HANDLE heap = HeapCreate(0, 0, 0);
  std::vector<std::uint8_t> image(ink.size());
  std::vector<std::uint8_t> edges(ink.size());
  for (auto _ : state) {
    image = ink;
    MarkEdges(image.data(), side, side, ImageArea{0, 0, side, side}, edges.data());
    if (!PaintGradeLevels(heap, image.data(), edges.data(), side, side, kGradient, levels)) {
      state.SkipWithError("no memory");
    }
    benchmark::DoNotOptimize(image.data());
  }
  HeapDestroy(heap);
  state.counters["pixels"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_GradeDistanceTransform)
    ->Args({400, 2})
    ->Args({400, 4})
    ->Args({kPhotoPixels, 2})
    ->Args({kPhotoPixels, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

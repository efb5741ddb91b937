// The time scale is read from setup.conf again only when that file changes, so the many
// short sleeps of polling loops cost one stat each.
#include "time_scale.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "platform/prefix.h"
#include "platform/sync.h"

namespace lq {
namespace {

struct ScaleCache {
  std::mutex mutex;
  std::string path;
  bool present = false;
  timespec modified{};
  off_t size = 0;
  ino_t inode = 0;
  double scale = 1.0;
};

ScaleCache& Cache() {
  static auto* cache = new ScaleCache;
  return *cache;
}

double ParseScale(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 1.0;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (end == text->c_str() || *end != 0 || !std::isfinite(value) || value <= 0.0) return 1.0;
  return value;
}

// Nanoseconds as an integer, truncated toward zero and held within the type's range.
std::int64_t SaturatingNanoseconds(double value) {
  constexpr double kMax = 9.2e18;
  if (!(value > 0.0)) return 0;
  if (value >= kMax) return static_cast<std::int64_t>(kMax);
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::chrono::nanoseconds ScaledDuration(DWORD milliseconds) {
  const double nanoseconds = static_cast<double>(milliseconds) * 1e6 * LqTimeScale();
  return std::chrono::nanoseconds(SaturatingNanoseconds(nanoseconds));
}

}  // namespace lq

double LqTimeScale() {
  lq::ScaleCache& cache = lq::Cache();
  const std::string path = LqPrefixPath() + "/setup.conf";
  struct stat info {};
  const bool present = ::stat(path.c_str(), &info) == 0;
  std::lock_guard lock(cache.mutex);
  const bool same = cache.path == path && cache.present == present &&
                    (!present || (cache.modified.tv_sec == info.st_mtim.tv_sec &&
                                  cache.modified.tv_nsec == info.st_mtim.tv_nsec &&
                                  cache.size == info.st_size && cache.inode == info.st_ino));
  if (!same) {
    cache.path = path;
    cache.present = present;
    cache.modified = info.st_mtim;
    cache.size = info.st_size;
    cache.inode = info.st_ino;
    cache.scale = present ? lq::ParseScale(LqSetupValue("time_scale")) : 1.0;
  }
  return cache.scale;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(lq::ScaledDuration(milliseconds));
}

DWORD GetTickCount() {
  // Ticks advance by real time divided by the scale in force, summed up step by step so a
  // change of scale never makes them run backwards.
  struct Ticks {
    std::mutex mutex;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double milliseconds = 0.0;
  };
  static auto* ticks = new Ticks;
  const double scale = LqTimeScale();
  std::lock_guard lock(ticks->mutex);
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::duration<double, std::milli> elapsed = now - ticks->last;
  ticks->last = now;
  ticks->milliseconds += elapsed.count() / scale;
  const double wrapped = std::fmod(ticks->milliseconds, 4294967296.0);
  return static_cast<DWORD>(wrapped);
}

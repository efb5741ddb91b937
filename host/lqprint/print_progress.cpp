/*
 * Rewrites one status line in place, with `shown_` recording whether there is a line for Clear to
 * erase.
 */
#include "print_progress.h"

#include <unistd.h>

namespace {
constexpr auto kQuietFor = std::chrono::milliseconds(800);
}  // namespace

PrintProgress::PrintProgress(std::size_t pages, std::FILE* to)
    : pages_(pages),
      to_(to),
      terminal_(isatty(fileno(to)) == 1),
      start_(std::chrono::steady_clock::now()) {}

PrintProgress::~PrintProgress() {
  Clear();
}

void PrintProgress::Band(std::size_t page, long top, long rows) {
  // Held between 0 and `rows`, so the percentage stays from 0 to 100: top 512 of 4960 gives 10.
  const long done = top < 0 ? 0 : top > rows ? rows : top;
  Show(page, "rendering", rows > 0 ? static_cast<int>(done * 100 / rows) : 0);
}

void PrintProgress::Show(std::size_t page, const char* what, int percent) {
  if (!terminal_ || std::chrono::steady_clock::now() - start_ < kQuietFor) return;
  // Returns and erases first, so a shorter line leaves no remains.
  std::fprintf(to_, "\r\033[Klqprint: page %zu of %zu: %s, %d %%", page, pages_, what, percent);
  std::fflush(to_);
  shown_ = true;
}

void PrintProgress::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", to_);
  std::fflush(to_);
  shown_ = false;
}

// The progress of a long print on a terminal: after about a second, one line on standard
// error that is rewritten in place ("page 1 of 2: 45 %"), and cleared when the print ends.
// Quiet when standard error is not a terminal, so logs and pipes see only the results.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

class PrintProgress {
 public:
  PrintProgress(std::size_t pages, std::FILE* to);
  ~PrintProgress();  // clears the line

  // Rows from `top` of the page's `rows` are about to be rendered.
  void Band(std::size_t page, long top, long rows);
  void Clear();

 private:
  void Show(std::size_t page, const char* what, int percent);

  std::size_t pages_;
  std::FILE* to_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

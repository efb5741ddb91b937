// The spooler's queue as lqprint keeps it: one print of the prefix at a time, from the first
// page to the end of its delivery. The job files have fixed names in the system directory
// and only one output program runs at a time, so two prints at once, on one printer or on
// two, would take each other's job; the second one waits instead.
#pragma once

#include <string>

class PrintQueue {
 public:
  PrintQueue() = default;
  ~PrintQueue();
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  // Waits until no other print of the prefix runs, then holds the queue until destroyed
  // (or until the process ends, however it ends). False, with why, when it cannot.
  bool Join(std::string& error);

 private:
  int fd_ = -1;
};

// The spooler's folder, C:\WINDOWS\system32\spool\PRINTERS, made when missing; its host
// path, or empty with why in `error`.
std::string SpoolFolder(std::string& error);

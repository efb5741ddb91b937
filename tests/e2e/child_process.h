// A program of the suite started in its own process, as a person or a script starts it.
// The process is stopped by its pid when the object goes, so a failed assertion leaves
// nothing running.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts args[0] with the test's environment (LQ_PREFIX included). With outputPath,
  // standard output and standard error go to that file.
  explicit ChildProcess(const std::vector<std::string>& args, const std::string& outputPath = "");
  ~ChildProcess();  // stops it if it still runs

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits (real time) for the end: the exit status, 128 + the signal that ended it, or -1
  // when it was still running after the time-out and had to be killed.
  int Wait(int seconds = 30);
  // Asks it to stop (SIGTERM) and waits for the end.
  int Stop(int seconds = 10);
  // Ends it at once (SIGKILL), wherever it is, and waits for the end.
  int Kill();

 private:
  pid_t pid_ = -1;
};

// lqmachine: one simulated machine on a drive of a prefix, served until SIGTERM or SIGINT.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>

#include "firmware/simulated_machine.h"
#include "machine_options.h"

namespace {
std::string DefaultPrefix() {
  if (const char* prefix = std::getenv("LQ_PREFIX"); prefix != nullptr && *prefix != 0)
    return prefix;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.lqusb";
}
}  // namespace

int main(int argc, char** argv) {
  MachineOptions options;
  std::string reason;
  if (!ParseMachineOptions(std::vector<std::string>(argv + 1, argv + argc), options, reason)) {
    std::cerr << "lqmachine: " << reason << "\n" << kMachineUsage;
    return 2;
  }
  if (options.prefix.empty()) options.prefix = DefaultPrefix();

  // The signals are taken by sigwait below; every thread started later inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::ofstream logFile;
  if (!options.logPath.empty()) {
    logFile.open(options.logPath, std::ios::app);
    if (!logFile) {
      std::cerr << "lqmachine: cannot write " << options.logPath << "\n";
      return 1;
    }
  }
  std::ostream& log = options.logPath.empty() ? std::cout : logFile;
  std::mutex logLock;

  const unsigned id = options.firmware.machineId;
  SimulatedMachine machine(options.prefix, options.drive, options.firmware, options.driveOptions);
  machine.Firmware().SetLogSink([&](const std::string& line) {
    std::lock_guard guard(logLock);
    log << line << std::endl;
  });
  if (!machine.Start(reason)) {
    std::cerr << "lqmachine: " << reason << "\n";
    return 1;
  }
  std::cout << "lqmachine: machine " << id << " on drive "
            << static_cast<char>(std::toupper(static_cast<unsigned char>(options.drive)))
            << ": ready" << std::endl;

  int signal = 0;
  sigwait(&stopSignals, &signal);
  machine.Stop();
  std::cout << "lqmachine: stopped" << std::endl;
  return 0;
}

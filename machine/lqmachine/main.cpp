// lqmachine: one simulated machine on a drive of a prefix, served until SIGTERM or SIGINT.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <vector>

#include "drive_list.h"
#include "firmware/simulated_machine.h"
#include "job_previews.h"
#include "job_runs.h"
#include "machine_list.h"
#include "machine_options.h"
#include "platform/sync.h"

namespace {
std::string DefaultPrefix() {
  if (const char* prefix = std::getenv("LQ_PREFIX"); prefix != nullptr && *prefix != 0)
    return prefix;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.lqusb";
}
}  // namespace

// Returns 2 for a bad command line, 1 when the machine cannot be set up and 0 after a normal stop.
// Setup order matters: the signal mask comes before any thread, and the log with its lock before
// the machine whose sink uses them.
int main(int argc, char** argv) {
  MachineOptions options;
  std::string reason;
  if (!ParseMachineOptions(std::vector<std::string>(argv + 1, argv + argc), options, reason)) {
    std::cerr << "lqmachine: " << reason << "\n" << kMachineUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kMachineUsage;
    return 0;
  }
  if (options.prefix.empty()) options.prefix = DefaultPrefix();
  if (options.list) {
    ::setenv("LQ_PREFIX", options.prefix.c_str(), 1);
    // ListMachineDrives takes no prefix, hence the environment variable set just before. Its
    // status alone becomes the exit status; the count of simulated machines is dropped.
    const int status = ListMachineDrives(std::cout);
    ListSimulatedMachines(options.prefix, std::cout);
    return status;
  }
  // Checked before the drive is touched: the machine serving it keeps its flags.
  if (SimulatedDriveServed(options.prefix, options.drive)) {
    std::cerr << "lqmachine: " << AlreadyServedReason(options.drive) << "\n";
    return 1;
  }

  // The signals are taken by sigtimedwait below; every thread started later inherits the mask.
  sigset_t stopSignals;
  // sigtimedwait needs the signals blocked. Left unblocked, their default action would end the
  // process without stopping the machine or removing its note.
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
  // The log may be standard output, but the ready and stopped messages go to standard output even
  // when a log file is given.
  std::ostream& log = options.logPath.empty() ? std::cout : logFile;
  std::mutex logLock;
  // Bumped by every log line, so the previews look at the jobs only after something happened.
  std::atomic<unsigned> logLines = 0;

  std::unique_ptr<JobPreviews> previews;
  if (!options.previewFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.previewFolder, error);
    if (error) {
      std::cerr << "lqmachine: cannot make " << options.previewFolder << ": " << error.message()
                << "\n";
      return 1;
    }
    PreviewOptions preview;
    preview.units = *MachineUnitsForModel(options.previewModel, options.previewResolution);
    previews = std::make_unique<JobPreviews>(options.previewFolder, preview);
  }

  std::unique_ptr<JobRuns> runs;
  if (options.runJobs) {
    runs = std::make_unique<JobRuns>(
        *MachineUnitsForModel(options.previewModel, options.previewResolution),
        MotionModelForModel(options.previewModel), LqTimeScale());
  }

  const unsigned id = options.firmware.machineId;
  SimulatedMachine machine(options.prefix, options.drive, options.firmware, options.driveOptions);
  // The sink holds references to log, logLock and logLines. They are declared before machine and
  // so outlive it. It is installed before Start so that the first lines are not lost.
  machine.Firmware().SetLogSink([&](const std::string& line) {
    std::lock_guard guard(logLock);
    log << line << std::endl;
    ++logLines;
  });
  if (!machine.Start(reason)) {
    std::cerr << "lqmachine: " << reason << "\n";
    return 1;
  }
  // A failure here is reported but not fatal: the machine goes on serving, and the listing shows
  // "?" for its details.
  if (!WriteMachineNote(options.prefix, options.drive, options.firmware, reason)) {
    std::cerr << "lqmachine: " << reason << "\n";
  }
  std::cout << "lqmachine: machine " << id << " on drive "
            << static_cast<char>(std::toupper(static_cast<unsigned char>(options.drive)))
            << ": ready; jobs stored on it land in " << machine.Drive().rootPath << "/LORQUEN"
            << std::endl;

  // The firmware logs under its own lock, so the jobs are drawn from here, between waits.
  unsigned drawnAt = 0;
  const auto drawNewJobs = [&] {
    // Without new log lines there is normally nothing to do, but a run ends by the passing of time
    // alone, so a busy JobRuns has to be polled regardless.
    if ((!previews && !runs) || (logLines == drawnAt && !(runs && runs->Busy()))) return;
    // Taken before the jobs are fetched: a line logged in between makes the counts differ and
    // leads to one more look, where the opposite order could miss a job.
    drawnAt = logLines;
    const std::vector<ReceivedJob> jobs = machine.Firmware().Jobs();
    std::vector<std::string> lines;
    if (previews) lines = previews->WriteNew(jobs);
    if (runs) {
      for (std::string& line : runs->Update(jobs, JobRuns::Clock::now())) {
        lines.push_back(std::move(line));
      }
    }
    // These lines do not raise logLines, otherwise each pass would trigger the next one.
    for (const std::string& line : lines) {
      std::lock_guard guard(logLock);
      log << line << std::endl;
    }
  };
  // 200 ms. A timeout makes sigtimedwait return -1, which runs drawNewJobs and waits again, about
  // five times a second; a stop signal returns its positive number and ends the loop.
  const timespec pollInterval{0, 200 * 1000 * 1000};
  while (sigtimedwait(&stopSignals, nullptr, &pollInterval) < 0) drawNewJobs();
  // Stopped first, so that the last drawNewJobs below also covers jobs that ended after the final
  // poll.
  machine.Stop();
  RemoveMachineNote(options.prefix, options.drive);
  drawNewJobs();
  std::cout << "lqmachine: stopped" << std::endl;
  return 0;
}

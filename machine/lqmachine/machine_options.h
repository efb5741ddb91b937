// The command line of lqmachine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/firmware_config.h"
#include "firmware/simulated_machine.h"

struct MachineOptions {
  std::string prefix;  // empty: LQ_PREFIX, else ~/.lqusb
  char drive = 'e';
  std::string logPath;        // empty: standard output
  std::string previewFolder;  // empty: no pictures of the jobs
  std::int32_t previewModel = 0;
  std::int32_t previewResolution = 1000;
  bool list = false;  // --list: show the machines' drives of this computer and end
  bool help = false;
  bool runJobs = false;  // run every job received for the time its moves take
  FirmwareConfig firmware;
  DriveOptions driveOptions;
};

// False with a reason for an unknown option or a bad value.
bool ParseMachineOptions(const std::vector<std::string>& args, MachineOptions& options,
                         std::string& reason);

extern const char kMachineUsage[];

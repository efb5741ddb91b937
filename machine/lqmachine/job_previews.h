// Pictures of the jobs a machine received: one PNG for every job that has ended, written
// into a folder beside the machine's log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "firmware/machine_firmware.h"
#include "preview/job_preview.h"

class JobPreviews {
 public:
  JobPreviews(std::string folder, PreviewOptions options);

  // Draws every job that has ended since the last call (aborted ones have nothing to
  // show) as job-N-KIND.png, N counted from 1 over the machine's life; one log line each.
  std::vector<std::string> WriteNew(const std::vector<ReceivedJob>& jobs);

 private:
  std::string folder_;
  PreviewOptions options_;
  std::size_t next_ = 0;
};

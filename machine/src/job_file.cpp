/*
 * Reads a whole job file into memory for DecodeJob; a folder, a failed open or a failed read comes
 * back as a job with an error at offset 0.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/job_decoder.h"

DecodedJob DecodeJobFile(const std::string& path) {
  // A folder opens as a stream but fails on the first read.
  std::error_code error;
  // The error_code overload returns false for a missing path instead of throwing, so the open
  // below reports it.
  if (std::filesystem::is_directory(path, error)) {
    DecodedJob job;
    job.error = JobDecodeError{0, "a folder, not a job file"};
    return job;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    DecodedJob job;
    job.error = JobDecodeError{0, "cannot open: " + std::string(std::strerror(errno))};
    return job;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    DecodedJob job;
    job.error = JobDecodeError{0, "cannot read"};
    return job;
  }
  return DecodeJob(bytes);
}

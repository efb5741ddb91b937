#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "machine/job_decoder.h"

DecodedJob DecodeJobFile(const std::string& path) {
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

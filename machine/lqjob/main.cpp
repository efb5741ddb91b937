// lqjob: shows what a job file holds, one command per line.
//   lqjob dump FILE
#include <cstdio>
#include <cstring>

#include "machine/job_decoder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: lqjob dump FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "dump") != 0) return Usage();
  const DecodedJob job = DecodeJobFile(argv[2]);
  for (const JobItem& item : job.items) std::printf("%s\n", FormatJobItem(item).c_str());
  if (!job.ok()) {
    std::fflush(stdout);
    std::fprintf(stderr, "lqjob: %s: offset %zu: %s\n", argv[2], job.error->offset,
                 job.error->message.c_str());
    return 1;
  }
  return 0;
}

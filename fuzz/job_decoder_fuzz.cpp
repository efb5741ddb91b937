// The machine's job decoder on any bytes: it must end with the items it could read and the
// place of the first fault, never read past the bytes or crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/job_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DecodedJob job = DecodeJob(std::span<const std::uint8_t>(data, size));
  for (const JobItem& item : job.items) (void)FormatJobItem(item);
  return 0;
}

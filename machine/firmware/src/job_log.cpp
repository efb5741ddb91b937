#include "job_log.h"

#include <algorithm>

#include "machine/job_decoder.h"

void DecodeInto(ReceivedJob& job) {
  std::span<const std::uint8_t> bytes(job.bytes);
  if (job.kind == ReceivedKind::Border) {
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes = bytes.first(static_cast<std::size_t>(zero - bytes.begin()));
  } else if (job.kind == ReceivedKind::Data) {
    // A job never ends inside a raster block, so trailing "*" are the sender's padding.
    std::size_t size = bytes.size();
    while (size > 0 && bytes[size - 1] == '*') --size;
    bytes = bytes.first(size);
  }
  const DecodedJob decoded = DecodeJob(bytes);
  job.decoded.clear();
  for (const JobItem& item : decoded.items) job.decoded.push_back(FormatJobItem(item));
  job.decodeError = decoded.error ? decoded.error->message : std::string();
}

std::string DescribeJob(const ReceivedJob& job) {
  static const char* const kKinds[] = {"data job", "border job", "run"};
  static const char* const kEnds[] = {"open", "complete", "aborted", "stopped"};
  std::string line = kKinds[static_cast<int>(job.kind)];
  if (!job.name.empty()) line += " " + job.name;
  line += std::string(": ") + kEnds[static_cast<int>(job.end)] + ", " +
          std::to_string(job.bytes.size()) + " bytes";
  if (!job.decodeError.empty()) line += ", unreadable: " + job.decodeError;
  return line;
}

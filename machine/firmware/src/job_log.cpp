/*
 * Turns a received job into the decoded command lines and the one-line summary the firmware logs.
 */
#include "job_log.h"

#include <algorithm>

#include "machine/job_decoder.h"

std::span<const std::uint8_t> JobCommandBytes(const ReceivedJob& job) {
  std::span<const std::uint8_t> bytes(job.bytes);
  if (job.kind != ReceivedKind::Border) return bytes;
  // Without a zero byte the search ends at the end and the whole job is taken; a first zero at
  // index 100 leaves 100 bytes.
  const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes.first(static_cast<std::size_t>(zero - bytes.begin()));
}

void DecodeInto(ReceivedJob& job) {
  const DecodedJob decoded = DecodeJob(JobCommandBytes(job));
  job.decoded.clear();
  for (const JobItem& item : decoded.items) job.decoded.push_back(FormatJobItem(item));
  job.decodeError = decoded.error ? decoded.error->message : std::string();
}

std::string DescribeJob(const ReceivedJob& job) {
  // Both tables are indexed by enum value, so their order has to follow ReceivedKind and JobEnd.
  static const char* const kKinds[] = {"data job", "border job", "run"};
  static const char* const kEnds[] = {"open", "complete", "aborted", "stopped"};
  std::string line = kKinds[static_cast<int>(job.kind)];
  if (!job.name.empty()) line += " " + job.name;
  line += std::string(": ") + kEnds[static_cast<int>(job.end)] + ", " +
          std::to_string(job.bytes.size()) + " bytes";
  if (!job.decodeError.empty()) line += ", unreadable: " + job.decodeError;
  return line;
}

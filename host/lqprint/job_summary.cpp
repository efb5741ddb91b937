/*
 * Turns one page's job and the news of its delivery into a single line of text. ReadPageJob
 * fetches the job's bytes and DescribeJob decodes and tallies them while the job of that page
 * still lies in the prefix; the words are kept in PageOutcome::job. SummarizePage runs later,
 * joins them with what WhereItWent makes of the report, and decides whether the line counts as a
 * failure. Nothing is kept here between calls, so the caller carries all state.
 */
#include "job_summary.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "machine/job_decoder.h"
#include "platform/prefix.h"
#include "preview/job_estimate.h"

namespace {

// Units are decimal, not powers of 1024: 999 gives "999 bytes", 12400 gives "12.4 kB" and 2400100
// gives "2.4 MB".
std::string Size(std::size_t bytes) {
  char text[32];
  if (bytes < 1000) {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  } else if (bytes < 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1000);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  }
  return text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string DescribeJob(std::span<const std::uint8_t> job,
                        std::optional<std::pair<std::int32_t, int>> device) {
  const DecodedJob decoded = DecodeJob(job);
  std::size_t paths = 0, rasterObjects = 0, gradeSections = 0;
  std::set<std::int32_t> pens;
  // A job that cuts before its first SP is counted under pen 1.
  std::int32_t pen = 1;
  bool cutting = false;  // inside a path: the laser went down since the last move up
  for (const JobItem& item : decoded.items) {
    const std::string& m = item.mnemonic;
    if (item.kind == JobItemKind::RasterHeader) {
      ++rasterObjects;
    } else if (m == "SP" && !item.args.empty()) {
      pen = item.args[0];
    } else if (m == "PU" || m == "DU") {
      // Either move ends the path, so PU PD PD PU PD makes two paths: the second PD finds
      // `cutting` already set.
      cutting = false;
    } else if ((m == "PD" || m == "DD") && !cutting) {
      cutting = true;
      ++paths;
      // The pen is noted where a path starts, so one that is selected but never cuts is not
      // counted.
      pens.insert(pen);
    } else if (m == "SCU") {
      ++gradeSections;
    }
  }
  std::vector<std::string> parts;
  if (paths != 0) {
    parts.push_back(Count(paths, "cut path", "cut paths") + " on " +
                    Count(pens.size(), "pen", "pens"));
  }
  if (rasterObjects != 0) parts.push_back(Count(rasterObjects, "raster object", "raster objects"));
  if (gradeSections != 0) parts.push_back("grade engraving");
  // A run time is given only for a known machine and a job decoded to its end with something to
  // do; a partly read job would give too short a time. An EstimateJob result that tests true means
  // no estimate, and the phrase is left out.
  if (const auto units =
          device ? MachineUnitsForModel(device->first, device->second) : std::nullopt;
      units && decoded.ok() && !parts.empty()) {
    JobEstimate estimate;
    if (!EstimateJob(decoded, *units, MotionModelForModel(device->first), estimate)) {
      parts.push_back("about " + FormatDuration(estimate.Total()) + " on the machine");
    }
  }
  std::string text = "job of " + Size(job.size()) + " (";
  if (parts.empty()) text += "nothing to cut or engrave";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
  if (!decoded.ok()) text += "; unreadable from offset " + std::to_string(decoded.error->offset);
  return text + ")";
}

std::string WhereItWent(const PageDelivery* delivery) {
  // The output program reports only an unattended store.
  if (delivery == nullptr) {
    return "not stored by the output program; it does that only with -o AutoOutput=1 "
           "(otherwise it opens its window, to send the job by hand)";
  }
  if (!delivery->report) return "delivered, but where is not known";
  std::string stored;
  for (const DeliveredMachine& machine : delivery->report->machines) {
    if (machine.outcome != DeliveredMachine::Outcome::Stored) continue;
    stored += (stored.empty() ? "stored as " : " and as ") + machine.detail + " on " +
              MachineName(machine);
  }
  // Machines that failed or were skipped are passed over here; UndeliveredReasons words those.
  return stored.empty() ? "stored on no machine" : stored;
}

PageSummary SummarizePage(const PageOutcome& outcome) {
  const std::string page = "page " + std::to_string(outcome.page);
  const std::string job = page + ": " + outcome.job.value_or("no job") + ": ";
  const DeliveryReport* report = outcome.delivery != nullptr && outcome.delivery->report
                                     ? &*outcome.delivery->report
                                     : nullptr;
  if (!outcome.failure.empty()) {
    // A job the output program took and reported on failed where the report says; any other
    // failure made no job, or none that reached the output program, and says so itself.
    if (report == nullptr) return {outcome.failure, true, true};
    // The failure counts as told only if the report holds a reason: a message or a machine without
    // the job. When all machines stored it, `missed` stays false and main still prints the print's
    // own error.
    bool missed = !report->message.empty();
    for (const DeliveredMachine& machine : report->machines) {
      missed = missed || machine.outcome != DeliveredMachine::Outcome::Stored;
    }
    return {job + WhereItWent(outcome.delivery), false, missed};
  }
  if (outcome.delivery != nullptr) return {job + WhereItWent(outcome.delivery)};
  if (outcome.autoOutput) {
    return {job + "passed to the output program, which left no report of where it went"};
  }
  return {job + WhereItWent(nullptr)};
}

// Reads the whole file into `job`, replacing what it held. An empty file still counts as a job; a
// path that cannot be mapped, opened or read does not.
bool ReadPageJob(std::vector<std::uint8_t>& job) {
  std::string path;
  if (!LqMapWindowsPath(u"C:\\WINDOWS\\system32\\lqdatatempfile", path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  job.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

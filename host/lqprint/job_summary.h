// One page's job in a few words, for the line lqprint ends with: its size and what the
// laser will do, "job of 12.4 kB (3 cut paths on 2 pens, 1 raster object, about 2 min 10 s
// on the machine)".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "page_delivery.h"

// With the machine's model and the page resolution, the run time it will take as well.
std::string DescribeJob(std::span<const std::uint8_t> job,
                        std::optional<std::pair<std::int32_t, int>> device = std::nullopt);

// Where the page's job was stored, from the output program's report: "stored as
// E:\LORQUEN\JOB.LQ on machine 1 (E:)"; the reasons of what failed are said beside it.
std::string WhereItWent(const PageDelivery* delivery);

// What became of one page, as lqprint knows it once the print is over.
struct PageOutcome {
  std::size_t page = 0;
  std::optional<std::string> job;  // DescribeJob of the job the page left; none: it left none
  std::string failure;             // why the page failed, as lqprint says it; empty: it did not
  bool autoOutput = false;         // the output program was to store the job unattended
  const PageDelivery* delivery = nullptr;  // what the output program reported, if it did
};

struct PageSummary {
  std::string line;          // "page 1: job of 7.7 kB (...): stored as ..."
  bool isFailure = false;    // the line is why the page failed (for standard error)
  bool failureTold = false;  // the page's lines say why it failed: not to be said again
};

// The page's line: what it made and where that went, or why it made nothing or went nowhere.
// Beside it, SayUndelivered tells what the report says went wrong.
PageSummary SummarizePage(const PageOutcome& outcome);

// The job the plug-in left for the page just printed; false when there is none.
bool ReadPageJob(std::vector<std::uint8_t>& job);

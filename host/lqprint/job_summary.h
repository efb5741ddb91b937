// One page's job in a few words, for the line lqprint ends with: its size and what the
// laser will do, "job of 12.4 kB (3 cut paths on 2 pens, 1 raster object, about 2 min 10 s
// on the machine)".
#pragma once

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

// The job the plug-in left for the page just printed; false when there is none.
bool ReadPageJob(std::vector<std::uint8_t>& job);

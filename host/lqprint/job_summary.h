// One page's job in a few words, for the line lqprint ends with: its size and what the
// laser will do, "job of 12.4 kB (3 cut paths on 2 pens, 1 raster object)".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "page_delivery.h"

std::string DescribeJob(std::span<const std::uint8_t> job);

// Where the page's job was stored, from the output program's report: "stored as
// E:\LORQUEN\JOB.LQ on machine 1 (E:)"; the reasons of what failed are said beside it.
std::string WhereItWent(const PageDelivery* delivery);

// The job the plug-in left for the page just printed; false when there is none.
bool ReadPageJob(std::vector<std::uint8_t>& job);

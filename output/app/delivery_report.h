// The delivery report: how a print host that starts the program (through the rendering
// plug-in) learns where the job went. The host names the file in the environment; the
// program writes it once, at its end.
//
// Text, UTF-8, lines ending in LF (version 1):
//   lqdelivery 1
//   machine E: 1 stored E:\LORQUEN\JOB.LQ
//   machine F: 2 failed the drive has 1000 bytes free; the job needs 2400100
//   machine G: 3 skipped not tried after machine 2 (F:) failed
//   end 1 stored=1 failed=1 skipped=1
// One "machine" line per machine found, in the order they were found: drive, machine ID
// (0 when the machine never said it), outcome, then the stored file or the reason to the
// end of the line. The end line gives the exit status, the counts and, where no machine
// line says it, why the job went nowhere ("end 3 stored=0 failed=0 skipped=0 no machine
// was found").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "delivery.h"

// The environment variable that names the report's Windows path.
inline constexpr char16_t kDeliveryReportVariable[] = u"LQ_DELIVERY_REPORT";

std::string FormatDeliveryReport(int status, const std::vector<MachineDelivery>& machines,
                                 std::u16string_view message);

// The path the print host asked for; empty when it asked for none.
std::u16string DeliveryReportPath();

// Writes the report whole or not at all: into a file beside it, renamed over it.
bool WriteDeliveryReport(std::u16string_view path, const std::string& text);

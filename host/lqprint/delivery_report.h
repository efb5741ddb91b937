// The delivery report the output program leaves for the print host: where each page's job
// went, machine by machine, or why it went nowhere. lqprint names the file in
// LQ_DELIVERY_REPORT before it prints; the rendering plug-in starts the output program with
// lqprint's environment, and the program writes the file once, at its end.
//
// Version 1, UTF-8 text, LF line ends:
//   lqdelivery 1
//   machine E: 1 stored E:\LORQUEN\JOB.LQ
//   machine F: 2 failed the drive has 1000 bytes free; the job needs 2400100
//   end 1 stored=1 failed=1 skipped=0
// A "machine" line per machine found (drive letter, machine ID or 0 when it never said it,
// stored/failed/skipped, then the stored file or the reason), then the end line: the output
// program's exit status, the counts and, when no machine line says it, why the job went
// nowhere. The file lies in the prefix, so everything in it is checked before it is believed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kDeliveryReportVariable[] = "LQ_DELIVERY_REPORT";

struct DeliveredMachine {
  char drive = 0;  // 'A' to 'Z'
  int id = 0;      // 1 to 25; 0 when the machine never said which it is
  enum class Outcome { Stored, Failed, Skipped } outcome = Outcome::Skipped;
  std::string detail;  // stored: the stored file's Windows path; otherwise why not
};

struct DeliveryReport {
  int status = 0;  // the output program's exit status: 0 only when every machine has the job
  std::vector<DeliveredMachine> machines;
  std::string message;  // why the job went nowhere, when no machine line says it

  bool DeliveredEverywhere() const { return status == 0; }
};

// The report in `text`; nothing, with the reason in `error`, when it is not a well-formed
// report of version 1 whose counts and status agree with its lines.
std::optional<DeliveryReport> ParseDeliveryReport(std::string_view text, std::string& error);

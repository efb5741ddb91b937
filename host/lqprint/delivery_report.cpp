/*
 * Parses the text of a delivery report and accepts it only when it is complete and agrees with
 * itself. ParseDeliveryReport walks the lines in a fixed order: a version line, any machine lines,
 * then one end line with nothing after it. ReadMachine and ReadEnd take a line apart word by word,
 * and ReadEnd checks the stated counts and status against the machines gathered so far. The first
 * violation gives up the whole report with a reason in `error`.
 */
#include "delivery_report.h"

#include <charconv>

namespace {
// More than the 25 machines and a line for every other drive letter could ever take.
constexpr std::size_t kMostBytes = 64 * 1024;
// Caps the machine lines as well as each count in the end line.
constexpr std::size_t kMostMachines = 26;

// Accepts one to three digits within the range. The end pointer must reach the end of the text, so
// "12x" fails although from_chars reads 12. `value` may be changed even when the result is false.
bool ReadNumber(std::string_view text, int low, int high, int& value) {
  if (text.empty() || text.size() > 3 || text[0] == '+' || text[0] == '-') return false;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failed == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The next blank-separated word of `line`, taken off its front.
std::string_view TakeWord(std::string_view& line) {
  // Two blanks in a row yield an empty word, which the callers refuse.
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  return word;
}

// Printable text: no control characters (which could steer a terminal), well-formed UTF-8.
bool IsText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    std::size_t extra = 0;
    if (c >= 0x80) {
      // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte sequences begin at
      // 0xC2.
      if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
      } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
      } else {
        return false;
      }
    }
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (extra >= text.size() - i) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// "B: 4 failed disk is full" gives drive B, id 4, Failed and the detail "disk is full". The detail
// is whatever is left of the line, so it may contain blanks but must not be empty.
bool ReadMachine(std::string_view line, DeliveredMachine& machine) {
  const std::string_view drive = TakeWord(line);
  if (drive.size() != 2 || drive[0] < 'A' || drive[0] > 'Z' || drive[1] != ':') return false;
  machine.drive = drive[0];
  if (!ReadNumber(TakeWord(line), 0, 25, machine.id)) return false;
  const std::string_view outcome = TakeWord(line);
  if (outcome == "stored") {
    machine.outcome = DeliveredMachine::Outcome::Stored;
  } else if (outcome == "failed") {
    machine.outcome = DeliveredMachine::Outcome::Failed;
  } else if (outcome == "skipped") {
    machine.outcome = DeliveredMachine::Outcome::Skipped;
  } else {
    return false;
  }
  if (line.empty() || !IsText(line)) return false;
  machine.detail = std::string(line);
  return true;
}

// "stored=N failed=N skipped=N" against the machine lines, then the message.
bool ReadEnd(std::string_view line, DeliveryReport& report) {
  if (!ReadNumber(TakeWord(line), 0, 255, report.status)) return false;
  // Indexed by the outcome's numeric value, so the enumerators must run Stored, Failed, Skipped
  // from 0 to match `names`.
  int counted[3] = {};
  for (const DeliveredMachine& machine : report.machines) {
    ++counted[static_cast<int>(machine.outcome)];
  }
  const std::string_view names[3] = {"stored=", "failed=", "skipped="};
  for (int i = 0; i < 3; ++i) {
    const std::string_view word = TakeWord(line);
    int count = 0;
    if (word.substr(0, names[i].size()) != names[i] ||
        !ReadNumber(word.substr(names[i].size()), 0, kMostMachines, count) || count != counted[i]) {
      return false;
    }
  }
  // Unlike a machine's detail, the message may be empty.
  if (!IsText(line)) return false;
  report.message = std::string(line);
  // Exit 0 means every machine found has the job, and there was at least one.
  const bool everywhere = counted[0] > 0 && counted[1] == 0 && counted[2] == 0;
  // Refuses a mismatch in either direction: status 0 with failed=1, and status 1 with stored=2
  // failed=0 skipped=0.
  return (report.status == 0) == everywhere;
}
}  // namespace

std::optional<DeliveryReport> ParseDeliveryReport(std::string_view text, std::string& error) {
  error.clear();
  if (text.size() > kMostBytes) {
    error = "it is longer than any report";
    return std::nullopt;
  }
  // The final newline guarantees that each find('\n') below succeeds, so `end + 1` never goes past
  // the text.
  if (text.empty() || text.back() != '\n') {
    error = "it does not end with a whole line";
    return std::nullopt;
  }
  DeliveryReport report;
  std::size_t lineNumber = 0;
  bool ended = false;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber);
    if (lineNumber == 1) {
      if (line != "lqdelivery 1") {
        error = line.substr(0, 11) == "lqdelivery " ? "its version is not 1"
                                                    : "it is no delivery report";
        return std::nullopt;
      }
      continue;
    }
    if (ended) {
      error = where + " follows the end line";
      return std::nullopt;
    }
    std::string_view words = line;
    const std::string_view kind = TakeWord(words);
    if (kind == "machine") {
      DeliveredMachine machine;
      // The limit is tested first, so a 27th machine line is refused without being read.
      if (report.machines.size() == kMostMachines || !ReadMachine(words, machine)) {
        error = where + " is no machine line";
        return std::nullopt;
      }
      report.machines.push_back(std::move(machine));
    } else if (kind == "end") {
      if (!ReadEnd(words, report)) {
        error = where + ": its counts or status do not agree with the machine lines";
        return std::nullopt;
      }
      ended = true;
    } else {
      error = where + " is neither a machine line nor the end line";
      return std::nullopt;
    }
  }
  if (!ended) {
    error = "it has no end line";
    return std::nullopt;
  }
  return report;
}

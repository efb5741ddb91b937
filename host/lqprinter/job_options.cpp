/*
 * Splits an option text at blanks into field and value pairs, and makes the two pairs a job starts
 * with.
 */
#include "job_options.h"

bool ParseSettingsPairs(std::string_view text, SettingsPairs& pairs, std::string& error) {
  constexpr std::string_view kBlanks = " \t\r\n";
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = text.find_first_not_of(kBlanks, at)) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    const std::string_view pair = text.substr(at, end - at);
    // The first equals sign splits, so "A=b=c" gives "A" and "b=c"; an empty value passes. Pairs
    // taken before a bad one stay in `pairs`.
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "lqusb-options takes FIELD=VALUE pairs, not \"" + std::string(pair) + "\"";
      return false;
    }
    pairs.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    at = end;
  }
  return true;
}

SettingsPairs UnattendedFields(int jobId) {
  // Eight characters at most before the dot; job ids wrap rather than break the name.
  return {{"AutoOutput", "1"}, {"AutoOutputName", "JOB" + std::to_string(jobId % 100000) + ".LQ"}};
}

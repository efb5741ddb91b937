/*
 * Passes a report file's name to the output program through the environment and gathers what comes
 * back, page by page. Begin must succeed first; Collect then reads the file after a page, parses
 * it and deletes it, so that the next page cannot be credited with an old report. The gathered
 * list feeds both the overall verdict and the sentences for the user. The destructor removes the
 * file and the variable.
 */
#include "page_delivery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "print_queue.h"

namespace {
// More than any report holds: a larger file is read no further and refused.
constexpr std::size_t kReadLimit = 64 * 1024 + 1;

// The file's bytes, or nothing when it is missing or no plain file (a link could make
// lqprint read anything).
std::optional<std::string> ReadReport(const std::string& path) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
  // named pipe. The type is then checked on the open descriptor, so the file checked is the file
  // read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[8192];
    for (ssize_t got; bytes.size() < kReadLimit && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  } else {
    // Returning bytes instead of nothing makes the page count as one with a damaged report, not as
    // one where no output program ran.
    bytes = std::string(kReadLimit, '\0');  // refused below as no report
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::string MachineName(const DeliveredMachine& machine) {
  const std::string drive(1, machine.drive);
  if (machine.id == 0) return "the machine on drive " + drive;
  return "machine " + std::to_string(machine.id) + " (" + drive + ":)";
}

bool PageDeliveries::Begin(std::string& error) {
  const std::string folder = SpoolFolder(error);
  if (folder.empty()) return false;
  // The process ID keeps the names of programs running at once apart; a file left by an earlier
  // process with the same ID is removed below.
  const std::string name = "lqprint-" + std::to_string(::getpid()) + ".delivery";
  hostPath_ = folder + "/" + name;
  ::unlink(hostPath_.c_str());
  // This and `hostPath_` must name the same file, one as Windows programs see it and one as the
  // host does.
  const std::string windowsPath = "C:\\WINDOWS\\system32\\spool\\PRINTERS\\" + name;
  ::setenv(kDeliveryReportVariable, windowsPath.c_str(), 1);
  return true;
}

PageDeliveries::~PageDeliveries() {
  // An empty path means that Begin named no file, so the environment is left as it was.
  if (hostPath_.empty()) return;
  ::unlink(hostPath_.c_str());
  ::unsetenv(kDeliveryReportVariable);
}

void PageDeliveries::Collect(std::size_t page) {
  if (hostPath_.empty()) return;
  std::optional<std::string> text = ReadReport(hostPath_);
  if (!text) return;  // no output program ran for this page
  ::unlink(hostPath_.c_str());
  PageDelivery delivery;
  delivery.page = page;
  // On a parse failure the report stays empty and `damage` holds the reason; the entry is stored
  // all the same.
  delivery.report = ParseDeliveryReport(*text, delivery.damage);
  pages_.push_back(std::move(delivery));
}

// A damaged report counts as not delivered. With no reports at all the answer is true.
bool PageDeliveries::DeliveredEverywhere() const {
  for (const PageDelivery& delivery : pages_) {
    if (!delivery.report || !delivery.report->DeliveredEverywhere()) return false;
  }
  return true;
}

std::vector<std::string> UndeliveredReasons(const PageDelivery& delivery) {
  const std::string page = "page " + std::to_string(delivery.page);
  if (!delivery.report) {
    return {page + ": the output program's delivery report is damaged (" + delivery.damage +
            "); where the job went is not known"};
  }
  std::vector<std::string> reasons;
  const DeliveryReport& report = *delivery.report;
  for (const DeliveredMachine& machine : report.machines) {
    if (machine.outcome == DeliveredMachine::Outcome::Stored) continue;
    reasons.push_back(page + " was not stored on " + MachineName(machine) + ": " + machine.detail);
  }
  if (!report.message.empty()) reasons.push_back(page + " went to no machine: " + report.message);
  return reasons;
}

void SayUndelivered(const PageDelivery& delivery) {
  for (const std::string& reason : UndeliveredReasons(delivery)) {
    std::fprintf(stderr, "lqprint: %s\n", reason.c_str());
  }
}

// Where each page's job went: lqprint names a delivery report file for the output program
// (see delivery_report.h) and reads it after every page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "delivery_report.h"

struct PageDelivery {
  std::size_t page = 0;
  std::optional<DeliveryReport> report;  // none: the output program left none (or a damaged one)
  std::string damage;                    // why a report that was there is not believed
};

class PageDeliveries {
 public:
  PageDeliveries() = default;
  ~PageDeliveries();
  PageDeliveries(const PageDeliveries&) = delete;
  PageDeliveries& operator=(const PageDeliveries&) = delete;

  // Names a fresh report file in the environment that the output program inherits; false,
  // with why, when the spool folder cannot be made.
  bool Begin(std::string& error);
  // After a page: takes the report the page's output program left, if any.
  void Collect(std::size_t page);

  const std::vector<PageDelivery>& Pages() const { return pages_; }
  // No page's output program said that the job missed a machine, or left a damaged report.
  bool DeliveredEverywhere() const;

 private:
  std::string hostPath_;
  std::vector<PageDelivery> pages_;
};

// "machine 1 (E:)", or "the machine on E:" when it never said which it is.
std::string MachineName(const DeliveredMachine& machine);

// Where a page's job did not go, and why, a sentence each ("page 1 was not stored on ...").
std::vector<std::string> UndeliveredReasons(const PageDelivery& delivery);
// Tells the user on standard error where a page's job did not go, and why.
void SayUndelivered(const PageDelivery& delivery);

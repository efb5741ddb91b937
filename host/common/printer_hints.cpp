/*
 * Builds the advice for a missing printer by testing the prefix folder first and its printer list
 * second, so the most basic gap is the one reported.
 */
#include "printer_hints.h"

#include <filesystem>
#include <system_error>

#include "platform/prefix.h"
#include "platform/printer_store.h"

std::string PrefixHint() {
  const std::string prefix = LqPrefixPath();
  std::error_code error;
  // With the error code overload, a path that cannot be examined counts as no prefix instead of
  // throwing.
  if (!std::filesystem::is_directory(prefix, error)) {
    return "there is no prefix at " + prefix +
           " (LQ_PREFIX names another); make one with scripts/prefix";
  }
  if (LqListPrinters().empty()) {
    return "the prefix " + prefix + " has no printers; scripts/prefix adds them";
  }
  return "";
}

std::string NoPrinterText(std::string_view name) {
  const std::string hint = PrefixHint();
  return "no printer named \"" + std::string(name) + "\"; " +
         (hint.empty() ? "lqoptions --printers lists them" : hint);
}

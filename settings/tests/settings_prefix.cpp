/*
 * Opens printers for the tests and remembers each handle, so that TearDown can close them before
 * the base class tears down.
 */
#include "settings_prefix.h"

#include "platform/spooler.h"

void SettingsPrefixTest::TearDown() {
  for (HANDLE printer : printers_) ClosePrinter(printer);
  TempPrefixTest::TearDown();
}

HANDLE SettingsPrefixTest::OpenPrinter(const std::u16string& name) {
  // OpenPrinterW takes a pointer to writable characters, which the const name can't give.
  std::u16string copy = name;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(copy.data(), &printer, nullptr)) return nullptr;
  printers_.push_back(printer);
  return printer;
}

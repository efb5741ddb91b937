// A fresh prefix per test: LQ_PREFIX names a new temporary folder, removed after the test.
// Printers and platform settings are written into it as the spooler and setup expect them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types.h"

class SettingsPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // printers/<name>/devmode with the given colour setting (1 monochrome, 2 colour).
  void AddPrinter(const std::u16string& name, int color = 1, int printQuality = 1000);
  // A printer handle closed at the end of the test; nullptr when the spooler refuses.
  HANDLE OpenPrinter(const std::u16string& name);
  // setup.conf holding "language=<value>".
  void SetLanguage(const std::string& value);

  std::string prefix_;

 private:
  std::vector<HANDLE> printers_;
};

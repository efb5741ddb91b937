// A fresh prefix per test: LQ_PREFIX names a new temporary folder holding drive C: with
// its system directory, removed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/types.h"

class TempPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a file inside the prefix ("registry/machine.reg").
  std::string PrefixFile(const std::string& relative) const { return prefix_ + "/" + relative; }
  void WriteText(const std::string& relative, const std::string& text) const;
  std::string ReadText(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // printers/<name>/devmode as the spooler keeps it: a 400 x 600 mm page, the given colour
  // setting (1 monochrome, 2 colour) and resolution.
  void AddPrinter(const std::u16string& name, int color = 1, int printQuality = 1000) const;
  // setup.conf holding "language=<value>".
  void SetLanguage(const std::string& value) const;

  std::string prefix_;
};

// SetLastError(0xdeadbeef) before a call, so a test sees whether the call set it.
inline constexpr DWORD kPrimed = 0xdeadbeef;

// The shared temporary prefix, with printer handles that are closed after the test.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform_testing/temp_prefix.h"

class SettingsPrefixTest : public TempPrefixTest {
 protected:
  void TearDown() override;

  // A printer handle closed at the end of the test; nullptr when the spooler refuses.
  HANDLE OpenPrinter(const std::u16string& name);

 private:
  std::vector<HANDLE> printers_;
};

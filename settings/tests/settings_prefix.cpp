#include "settings_prefix.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fault.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/text.h"

void SettingsPrefixTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lqsettings-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  prefix_ = pattern;
  std::filesystem::create_directories(prefix_ + "/printers");
  std::filesystem::create_directories(prefix_ + "/registry");
  ::setenv("LQ_PREFIX", prefix_.c_str(), 1);
  LqResetFaults();
}

void SettingsPrefixTest::TearDown() {
  for (HANDLE printer : printers_) ClosePrinter(printer);
  LqResetFaults();
  LqSetMessageBoxResponder({});
  ::unsetenv("LQ_PREFIX");
  std::error_code ignored;
  std::filesystem::remove_all(prefix_, ignored);
}

void SettingsPrefixTest::AddPrinter(const std::u16string& name, int color, int printQuality) {
  std::filesystem::path folder = std::filesystem::path(prefix_) / "printers" / LqToUtf8(name);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "devmode")
      << "PaperWidth=4000\nPaperLength=6000\nPrintQuality=" << printQuality << "\nColor=" << color
      << "\n";
}

HANDLE SettingsPrefixTest::OpenPrinter(const std::u16string& name) {
  std::u16string copy = name;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(copy.data(), &printer, nullptr)) return nullptr;
  printers_.push_back(printer);
  return printer;
}

void SettingsPrefixTest::SetLanguage(const std::string& value) {
  std::ofstream(prefix_ + "/setup.conf") << "language=" << value << "\n";
}
